/*
 * Open and save dialogs built on QFileDialog, with a replaceable handler for tests. Execute on
 * either class goes to run. run either passes a FileDialogRequest to the installed handler or
 * shows Qt's non-native dialog, and both paths then write back FilterIndex, FileName and Files.
 * The filter text is parsed into description and pattern pairs. These pairs give the name filters
 * shown and choose the extension added to a name typed without one.
 */
#include "platform/widgets/dialogs.h"

#include "platform/widgets/application.h"

#include "platform/widgets/component.h"

#include "platform/core/seams.h"
#include "platform/widgets/control.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <utility>

namespace {

FileDialogHandler& fileDialogHandler()
{
    // Empty until SetFileDialogHandler sets it; the seam reset empties it again.
    static FileDialogHandler handler;
    return handler;
}

struct FilterPair {
    QString description;
    QStringList patterns;
};

QList<FilterPair> parseFilter(const QString& filter)
{
    QList<FilterPair> pairs;
    if (filter.isEmpty())
        return pairs;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts are taken in pairs: "Text|*.txt;*.log|All|*.*" gives Text with *.txt and *.log, and
    // All with *.*. A trailing description with no patterns gets an empty list.
    for (int i = 0; i < parts.size(); i += 2) {
        FilterPair p;
        p.description = parts[i];
        const QString patterns = i + 1 < parts.size() ? parts[i + 1] : QString();
        for (const QString& s : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            p.patterns << s.trimmed();
        pairs << p;
    }
    return pairs;
}

// The extension named by a filter pattern such as "*.txt"; empty for "*.*" or "*".
QString patternExtension(const QString& pattern)
{
    // The captured extension may not hold "*", "?" or ".", so "*.tar.gz" and "*.*" both give
    // empty.
    static const QRegularExpression re(QStringLiteral("^\\*\\.([^*?.]+)$"));
    const auto m = re.match(pattern);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString cleanDefaultExt(const QString& defaultExt)
{
    QString ext = defaultExt;
    // Leading "*" and "." are removed, so "*.txt" and ".txt" both give "txt"; a wildcard left
    // anywhere else gives empty.
    while (ext.startsWith(QLatin1Char('*')) || ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    if (ext.contains(QLatin1Char('*')) || ext.contains(QLatin1Char('?')))
        return QString();
    return ext;
}

// The extension to add for the chosen filter, or empty when none is added.
QString extensionToAdd(const QString& defaultExt, const QString& filter, int filterIndex)
{
    if (defaultExt.isEmpty())
        return QString();
    const QList<FilterPair> pairs = parseFilter(filter);
    // filterIndex counts from 1. With default "txt" and filter "Text|*.txt|Logs|*.log", index 2
    // gives "log". Index 0, an index past the pairs, or a pair whose first pattern is "*.*" falls
    // back to "txt".
    if (filterIndex >= 1 && filterIndex <= pairs.size() && !pairs[filterIndex - 1].patterns.isEmpty()) {
        const QString ext = patternExtension(pairs[filterIndex - 1].patterns.first());
        if (!ext.isEmpty())
            return ext;
    }
    return cleanDefaultExt(defaultExt);
}

// The window a dialog of this owner stands over: the owner's form, else the active one.
QWidget* dialogParent(TComponent* owner)
{
    // Walks up the owner chain to the first component that is a control and takes that control's
    // top-level window.
    for (TComponent* c = owner; c; c = c->Owner())
        if (auto* control = dynamic_cast<TControl*>(c))
            return control->Widget()->window();
    return QApplication::activeWindow();
}

const bool seamResetRegistered = [] {
    RegisterSeamReset([] { fileDialogHandler() = nullptr; });
    return true;
}();

}  // namespace

void SetFileDialogHandler(FileDialogHandler handler)
{
    fileDialogHandler() = std::move(handler);
}

QStringList FilterToNameFilters(const QString& filter)
{
    QStringList out;
    for (const FilterPair& p : parseFilter(filter)) {
        // "*.*" lists every file, also one without an extension.
        QStringList patterns = p.patterns;
        for (QString& pattern : patterns)
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        // "Text|*.txt;*.log" gives "Text (*.txt *.log)".
        out << QStringLiteral("%1 (%2)").arg(p.description, patterns.join(QLatin1Char(' ')));
    }
    return out;
}

QString ApplyDefaultExt(const QString& path, const QString& defaultExt, const QString& filter,
                        int filterIndex)
{
    // Any dot in the file name counts as an extension, so "notes.v2" stays as it is while "notes"
    // may become "notes.txt".
    if (path.isEmpty() || QFileInfo(path).fileName().contains(QLatin1Char('.')))
        return path;
    const QString ext = extensionToAdd(defaultExt, filter, filterIndex);
    return ext.isEmpty() ? path : path + QLatin1Char('.') + ext;
}

TOpenDialog::TOpenDialog(TComponent* owner) : TComponent(owner) {}

TOpenDialog::~TOpenDialog()
{
    BeginDestroy();
}

bool TOpenDialog::Execute()
{
    return run(FileDialogKind::Open);
}

bool TSaveDialog::Execute()
{
    return run(FileDialogKind::Save);
}

bool TOpenDialog::run(FileDialogKind kind)
{
    // A relative answer from the handler counts from here, and the dialog also opens here.
    const QString startDir = InitialDir.isEmpty() ? QDir::currentPath() : InitialDir;
    QString chosen;
    int chosenIndex = FilterIndex;

    if (fileDialogHandler()) {
        FileDialogRequest request;
        request.kind = kind;
        request.title = Title;
        request.filter = Filter;
        request.filterIndex = FilterIndex;
        request.initialDir = InitialDir;
        request.defaultExt = DefaultExt;
        request.fileName = FileName;
        request.options = Options;
        // The handler sees the properties as they are set. An empty answer is taken as a cancel,
        // and an absolute answer keeps its own path.
        const std::optional<QString> answer = fileDialogHandler()(request);
        if (!answer || answer->isEmpty())
            return false;
        chosen = QDir(startDir).absoluteFilePath(*answer);
    } else {
        QFileDialog dialog(dialogParent(Owner()));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setWindowTitle(!Title.isEmpty()                   ? Title
                                  : kind == FileDialogKind::Open ? QStringLiteral("Open")
                                                                 : QStringLiteral("Save As"));
        dialog.setDirectory(startDir);
        const QStringList nameFilters = FilterToNameFilters(Filter);
        if (!nameFilters.isEmpty()) {
            dialog.setNameFilters(nameFilters);
            // An index outside 1 to the number of pairs leaves Qt's default filter selected.
            if (FilterIndex >= 1 && FilterIndex <= nameFilters.size())
                dialog.selectNameFilter(nameFilters[FilterIndex - 1]);
        }
        if (kind == FileDialogKind::Save) {
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            if (!(Options & ofOverwritePrompt))
                dialog.setOption(QFileDialog::DontConfirmOverwrite);
        } else {
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            // Multi-select wins over must-exist. With neither, any name is accepted, even one that
            // does not exist.
            dialog.setFileMode((Options & ofAllowMultiSelect)    ? QFileDialog::ExistingFiles
                                   : (Options & ofFileMustExist) ? QFileDialog::ExistingFile
                                                                 : QFileDialog::AnyFile);
        }
        // The extension goes on before the dialog checks the name, so an overwrite
        // question names the file that is really written.
        const auto updateSuffix = [&dialog, &nameFilters, this](const QString& nameFilter) {
            // indexOf gives -1 for an unknown filter, so the index becomes 0 and only the default
            // extension can apply.
            dialog.setDefaultSuffix(
                extensionToAdd(DefaultExt, Filter, static_cast<int>(nameFilters.indexOf(nameFilter)) + 1));
        };
        updateSuffix(dialog.selectedNameFilter());
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, updateSuffix);
        if (!FileName.isEmpty())
            dialog.selectFile(FileName);
        // Nobody chooses a file once the session is ending.
        if (Application->SessionEnding())
            return false;
        int answer;
        {
            TApplication::PumpScope pump;
            answer = dialog.exec();
        }
        if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        const QStringList files = dialog.selectedFiles();
        chosen = files.first();
        // The index becomes 0 when the selected filter is not in the list.
        if (!nameFilters.isEmpty())
            chosenIndex = static_cast<int>(nameFilters.indexOf(dialog.selectedNameFilter())) + 1;
        // With several files the names go back as Qt gives them; no default extension is added and
        // no path is cleaned.
        if (files.size() > 1) {
            Files = files;
            FileName = files.first();
            FilterIndex = chosenIndex;
            return true;
        }
    }

    // In the handler path chosenIndex is still the FilterIndex passed in, and this is where the
    // handler's answer gets its extension. A name that already holds a dot passes unchanged.
    FilterIndex = chosenIndex;
    FileName = QDir::cleanPath(ApplyDefaultExt(chosen, DefaultExt, Filter, chosenIndex));
    Files = QStringList{FileName};
    return true;
}
