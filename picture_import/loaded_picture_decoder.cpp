#include "picture_import/picture_decoder.h"

#include "picture_import/image_library_module.h"
#include "picture_import/plain_first_decoder.h"

#include <dlfcn.h>
#include <filesystem>
#include <system_error>

namespace {

// Qt and the forty libraries behind it take longer to load than a batch of a
// few hundred textures takes to convert, so the converter opens them only
// for a picture that is not a plain bitmap. The module stays loaded until
// the program ends: the decoder's code lives in it.
std::unique_ptr<PictureDecoder> OpenImageLibraryModule(std::string& whyNot)
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        whyNot = "the program's own folder cannot be found (" + error.message() + ")";
        return nullptr;
    }
    const std::string module = (program.parent_path() / kImageLibraryModule).string();
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        whyNot = "the image library cannot be loaded: " + std::string(reason ? reason : module);
        return nullptr;
    }
    const auto open = reinterpret_cast<OpenImageLibraryFunction>(dlsym(handle, kImageLibraryEntry));
    if (!open) {
        whyNot = "the image library " + module + " is not this program's";
        return nullptr;
    }
    return std::unique_ptr<PictureDecoder>(open());
}

} // namespace

std::unique_ptr<PictureDecoder> MakePictureDecoder()
{
    return MakePlainFirstDecoder(OpenImageLibraryModule);
}
