#include "forms/qt_services.h"

#include "engine/path_helpers.h"
#include "forms/form.h"
#include "forms/progress_window.h"
#include "platform/drives.h"

#include <QEventLoop>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>

#include <optional>

namespace forms {
namespace {

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// What both file dialogs share: title, filters and the preselected filter.
void SetUp(QFileDialog& dialog, const QStringList& filters, int filterIndex)
{
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
    if (filterIndex >= 1 && filterIndex <= filters.size())
        dialog.selectNameFilter(filters[filterIndex - 1]);
}

// The request's flags as a Qt dialog has them. Qt's dialogs have no
// read-only box to hide and never refuse a file another program holds open;
// a missing folder is refused by RunDialog.
void ApplyFlags(QFileDialog& dialog, int flags)
{
    dialog.setFileMode(flags & dialog_flags::kFileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(flags & dialog_flags::kOverwritePrompt));
}

// The file chosen, or nothing when the dialog was cancelled. With
// kPathMustExist a name in a folder that does not exist is refused with a
// warning, and the dialog asks again.
std::optional<QString> RunDialog(QFileDialog& dialog, int flags)
{
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QString chosen = dialog.selectedFiles().constFirst();
        if (!(flags & dialog_flags::kPathMustExist) || QFileInfo(chosen).dir().exists())
            return chosen;
        QMessageBox::warning(&dialog, dialog.windowTitle(),
            QStringLiteral("%1\nThe folder does not exist.\nCheck the path and try again.").arg(QDir::toNativeSeparators(chosen)));
    }
}

// While on, lists only the files one may run, and the folders that lead to
// them. A name says that only on Windows; the system's own test of a file
// (permissions here, the extension there) says it everywhere.
class RunnableFiles : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void SetOn(bool on)
    {
        if (on != m_on) {
            m_on = on;
            invalidateFilter();
        }
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!m_on || !files)
            return true;
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        return info.isDir() || (info.isFile() && info.isExecutable());
    }

private:
    bool m_on = false;
};

// The programs filter, `filter`, matches every name; a proxy keeps the files
// that run while it is chosen.
void ListProgramsUnder(QFileDialog& dialog, const QString& filter)
{
    // The dialog names the chosen filter as it shows it, without the patterns.
    const QString shown = filter.left(filter.lastIndexOf(QLatin1String(" (")));
    const auto programsChosen = [shown, filter](const QString& chosen) { return chosen == shown || chosen == filter; };
    // Only the dialog of Qt's own takes a proxy.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* runnable = new RunnableFiles(&dialog);
    dialog.setProxyModel(runnable);
    QObject::connect(&dialog, &QFileDialog::filterSelected, runnable,
        [runnable, programsChosen](const QString& chosen) { runnable->SetOn(programsChosen(chosen)); });
    runnable->SetOn(programsChosen(dialog.selectedNameFilter()));
}

} // namespace

QStringList QtNameFilters(std::string_view filter)
{
    const QStringList parts = Text(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (pattern.trimmed() == QLatin1String("*.*")) {
                patterns << QStringLiteral("*");
                continue;
            }
            QString anyCase; // names match without regard to case, as on Windows
            for (const QChar c : pattern.trimmed())
                anyCase += c.isLetter() ? QStringLiteral("[%1%2]").arg(c.toLower(), c.toUpper()) : QString(c);
            patterns << anyCase;
        }
        // The dialog hides the second parentheses and shows the description as written.
        filters << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

void QtServices::MessageBox(std::string_view text, std::string_view title, MessageIcon icon)
{
    MessageBoxWithDetail(text, {}, title, icon);
}

void QtServices::MessageBoxWithDetail(std::string_view text, std::string_view detail, std::string_view title,
    MessageIcon icon)
{
    const QMessageBox::Icon qtIcon = icon == MessageIcon::Exclamation ? QMessageBox::Warning
        : icon == MessageIcon::Critical                               ? QMessageBox::Critical
        : icon == MessageIcon::Question                               ? QMessageBox::Question
                                                                      : QMessageBox::Information;
    QMessageBox box(qtIcon, Text(title), Text(text), QMessageBox::Ok, m_parent);
    // Under the text, in the box's smaller print; the text itself stays as given.
    box.setInformativeText(Text(detail));
    box.exec();
}

std::optional<std::string> QtServices::SaveFileDialog(const SaveDialogRequest& request)
{
    const platform::DriveTable& drives = platform::Drives();
    QFileDialog dialog(m_parent, Text(request.title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    ApplyFlags(dialog, request.flags);
    SetUp(dialog, QtNameFilters(request.filter), request.filterIndex);
    if (const auto folder = drives.ToNative(request.initialFolder))
        dialog.setDirectory(QString::fromStdString(*folder));
    dialog.selectFile(Text(request.proposedName));
    const std::optional<QString> chosen = RunDialog(dialog, request.flags);
    if (!chosen)
        return std::nullopt;
    return drives.FromNative(chosen->toStdString());
}

bool QtServices::AskYesNo(std::string_view text, std::string_view title)
{
    QMessageBox box(QMessageBox::Question, Text(title), Text(text), QMessageBox::Yes | QMessageBox::No, m_parent);
    return box.exec() == QMessageBox::Yes;
}

int QtServices::AskChoice(std::string_view text, std::string_view detail, std::string_view title,
    const std::vector<std::string>& choices, int defaultChoice, int escapeChoice)
{
    QMessageBox box(QMessageBox::Warning, Text(title), Text(text), QMessageBox::NoButton, m_parent);
    box.setInformativeText(Text(detail));
    std::vector<QAbstractButton*> buttons;
    for (const std::string& choice : choices)
        buttons.push_back(box.addButton(Text(choice), QMessageBox::AcceptRole));
    const auto button = [&buttons](int index) {
        return index >= 0 && index < static_cast<int>(buttons.size()) ? buttons[static_cast<std::size_t>(index)]
                                                                      : nullptr;
    };
    box.setDefaultButton(static_cast<QPushButton*>(button(defaultChoice)));
    box.setEscapeButton(button(escapeChoice));
    box.exec();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return static_cast<int>(i);
    return escapeChoice;
}

std::optional<std::string> QtServices::OpenFileDialog(const OpenDialogRequest& request)
{
    QFileDialog dialog(m_parent, Text(request.title));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    ApplyFlags(dialog, request.flags);
    QStringList filters = QtNameFilters(request.filter);
    const qsizetype programs = request.programsFilter - 1;
    // Windows's programs match "*.exe" as given, and its own dialog shows them;
    // elsewhere a program has no extension and the dialog must look at each file.
    constexpr bool kProgramsHaveExtension =
#ifdef Q_OS_WIN
        true;
#else
        false;
#endif
    const bool listPrograms = !kProgramsHaveExtension && programs >= 0 && programs < filters.size();
    if (listPrograms)
        filters[programs] = filters[programs].left(filters[programs].lastIndexOf(QLatin1String(" ("))) + " (*)";
    SetUp(dialog, filters, request.filterIndex);
    if (listPrograms)
        ListProgramsUnder(dialog, filters[programs]);
    if (!m_lastOpened.isEmpty())
        dialog.selectFile(m_lastOpened);
    const std::optional<QString> chosen = RunDialog(dialog, request.flags);
    if (!chosen)
        return std::nullopt;
    m_lastOpened = *chosen;
    return platform::Drives().FromNative(m_lastOpened.toStdString());
}

void QtServices::ShowModal(Form& form)
{
    QEventLoop loop;
    QObject::connect(&form, &Form::Unloaded, &loop, &QEventLoop::quit);
    form.setWindowModality(Qt::ApplicationModal);
    form.show();
    loop.exec();
}

std::string QtServices::ProgramPath()
{
    return ExePath();
}

std::unique_ptr<ProgressWindow> QtServices::ShowProgress(int total)
{
    return std::make_unique<QtProgressWindow>(m_parent, total);
}

} // namespace forms
