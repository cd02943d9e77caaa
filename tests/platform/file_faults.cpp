/*
 * Decides for each read, write or close whether it goes through, is cut short or fails. Plant()
 * and Clear() set the process's single fault, and Consult() counts matching calls against it, all
 * under one lock. For child processes the fault travels as text in an environment variable, which
 * a child reads at its first Consult() unless a fault was planted or cleared there before.
 */
#include "tests/platform/file_fault_calls.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <sstream>

namespace file_faults {
namespace {

// The one fault of the process and how far it has come.
struct State {
    std::mutex lock;
    bool environmentRead = false;
    std::optional<Fault> fault;
    int matched = 0;                 // matching calls counted so far
    bool fired = false;
    std::optional<std::intptr_t> owing; // a handle whose next call fails, after a short one
};

State& TheState()
{
    static State state;
    return state;
}

const char* CallName(Call call)
{
    switch (call) {
    case Call::Read: return "read";
    case Call::Write: return "write";
    case Call::Close: return "close";
    }
    return "";
}

// "CALL ERROR NTH LASTING BYTESFIRST [PATHPART]", as PlantInChildren() writes it.
std::optional<Fault> Parse(const std::string& text)
{
    std::istringstream in(text);
    std::string call;
    Fault fault;
    if (!(in >> call >> fault.error >> fault.nth >> fault.lasting >> fault.bytesFirst))
        return std::nullopt;
    if (call == "read")
        fault.call = Call::Read;
    else if (call == "write")
        fault.call = Call::Write;
    else if (call == "close")
        fault.call = Call::Close;
    else
        return std::nullopt;
    in >> std::ws;
    // The rest of the line is the path part, so it may contain spaces; it stays empty when nothing
    // follows.
    std::getline(in, fault.pathPart);
    return fault;
}

// The caller holds the lock. Count, fired flag and owed failure start afresh with each fault.
void Reset(State& state, std::optional<Fault> fault)
{
    state.environmentRead = true; // a planted fault overrides the environment's
    state.fault = std::move(fault);
    state.matched = 0;
    state.fired = false;
    state.owing.reset();
}

} // namespace

void Plant(const Fault& fault)
{
    State& state = TheState();
    const std::lock_guard<std::mutex> guard(state.lock);
    Reset(state, fault);
}

void Clear()
{
    State& state = TheState();
    const std::lock_guard<std::mutex> guard(state.lock);
    Reset(state, std::nullopt);
}

bool Fired()
{
    State& state = TheState();
    const std::lock_guard<std::mutex> guard(state.lock);
    return state.fired;
}

void PlantInChildren(const Fault& fault)
{
    State& state = TheState();
    const std::lock_guard<std::mutex> guard(state.lock);
    state.environmentRead = true; // not this process's fault
    const std::string described = std::string(CallName(fault.call)) + " " + std::to_string(fault.error) + " "
        + std::to_string(fault.nth) + " " + (fault.lasting ? "1" : "0") + " " + std::to_string(fault.bytesFirst) + " "
        + fault.pathPart;
    SetEnvironmentValue(kEnvironmentName, &described);
}

void ClearInChildren()
{
    SetEnvironmentValue(kEnvironmentName, nullptr);
}

Verdict Consult(Call call, std::intptr_t handle, const std::function<std::string()>& pathOf)
{
    State& state = TheState();
    const std::lock_guard<std::mutex> guard(state.lock);
    if (!state.environmentRead) {
        const char* planted = std::getenv(kEnvironmentName);
        Reset(state, planted ? Parse(planted) : std::nullopt);
    }
    if (!state.fault || state.fault->call != call)
        return {};
    const Fault& fault = *state.fault;
    // This comes before the count is looked at: the short call has already used up the n-th place,
    // so a fault that does not last would otherwise count as spent and the owed failure would
    // never come.
    if (state.owing == handle) {
        state.owing.reset();
        state.fired = true;
        return {true, fault.error};
    }
    if (state.matched >= fault.nth && !fault.lasting)
        return {};
    // The lock is held while pathOf runs, so it must not call back into these functions. Calls on
    // other paths are not counted.
    if (!fault.pathPart.empty() && pathOf().find(fault.pathPart) == std::string::npos)
        return {};
    // With nth 3, the first two matching calls pass and the third goes on to fail.
    if (++state.matched < fault.nth)
        return {};
    // Only the n-th call is cut short; later calls of a lasting fault fail outright. Fired() stays
    // false until the owed failure happens.
    if (call != Call::Close && fault.bytesFirst > 0 && state.matched == fault.nth) {
        state.owing = handle;
        return {false, 0, fault.bytesFirst};
    }
    state.fired = true;
    return {true, fault.error};
}

} // namespace file_faults
