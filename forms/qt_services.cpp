#include "forms/qt_services.h"

#include "engine/path_helpers.h"
#include "forms/form.h"
#include "forms/progress_window.h"
#include "platform/drives.h"

#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>

namespace forms {
namespace {

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// What both file dialogs share: title, filters and the preselected filter.
void SetUp(QFileDialog& dialog, const std::string& filter, int filterIndex)
{
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = QtNameFilters(filter);
    dialog.setNameFilters(filters);
    if (filterIndex >= 1 && filterIndex <= filters.size())
        dialog.selectNameFilter(filters[filterIndex - 1]);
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
    dialog.setFileMode(QFileDialog::AnyFile);
    SetUp(dialog, request.filter, request.filterIndex);
    if (const auto folder = drives.ToNative(request.initialFolder))
        dialog.setDirectory(QString::fromStdString(*folder));
    dialog.selectFile(Text(request.proposedName));
    // The dialog asks before replacing a file (overwrite prompt) and insists on an existing folder.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return drives.FromNative(dialog.selectedFiles().constFirst().toStdString());
}

bool QtServices::AskYesNo(std::string_view text, std::string_view title)
{
    QMessageBox box(QMessageBox::Question, Text(title), Text(text), QMessageBox::Yes | QMessageBox::No, m_parent);
    return box.exec() == QMessageBox::Yes;
}

std::optional<std::string> QtServices::OpenFileDialog(const OpenDialogRequest& request)
{
    QFileDialog dialog(m_parent, Text(request.title));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    SetUp(dialog, request.filter, request.filterIndex);
    if (!m_lastOpened.isEmpty())
        dialog.selectFile(m_lastOpened);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    m_lastOpened = dialog.selectedFiles().constFirst();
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
