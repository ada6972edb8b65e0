#pragma once
// The open and save dialogs.
#include "platform/widgets/component.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Dialog options; only those marked do anything here, the rest are accepted as set.
enum TOpenOption : unsigned {
    ofReadOnly = 1u << 0,
    ofOverwritePrompt = 1u << 1,  // a save onto an existing file asks first
    ofHideReadOnly = 1u << 2,
    ofNoChangeDir = 1u << 3,
    ofAllowMultiSelect = 1u << 4,  // Files holds every chosen file
    ofPathMustExist = 1u << 5,
    ofFileMustExist = 1u << 6,  // an open accepts only existing files
    ofEnableSizing = 1u << 7,
};
using TOpenOptions = unsigned;

enum class FileDialogKind {
    Open,
    Save
};

// What a file dialog is asked to show.
struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    QString title;
    QString filter;  // "description|pattern|description|pattern..."
    int filterIndex = 1;
    QString initialDir;
    QString defaultExt;
    QString fileName;
    TOpenOptions options = 0;
};

// Seam: when set, Execute hands the request to the handler instead of showing a
// dialog. The handler gives the path typed or chosen (a relative one counts from the
// initial folder) or nothing for a cancel; the default extension is then applied as
// the dialog applies it.
using FileDialogHandler = std::function<std::optional<QString>(const FileDialogRequest&)>;
void SetFileDialogHandler(FileDialogHandler handler);

// The pairs of a filter text as the dialog's name filters: "Word *.doc|*.doc" gives
// "Word *.doc (*.doc)"; patterns separated by ";" are listed with blanks.
QStringList FilterToNameFilters(const QString& filter);
// The path with the extension a dialog adds when the typed name has none: that of the
// chosen filter when it names one ("*.txt"), otherwise the default extension with any
// "*" and "." before it taken away. Nothing is added without a default extension.
QString ApplyDefaultExt(const QString& path, const QString& defaultExt, const QString& filter,
                        int filterIndex);

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* owner);
    ~TOpenDialog() override;

    QString Filter;
    int FilterIndex = 1;  // 1 is the first pair of Filter
    QString DefaultExt;
    QString FileName;  // the initial name; after Execute the full path chosen
    QStringList Files;
    QString InitialDir;
    QString Title;
    TOpenOptions Options = ofHideReadOnly | ofEnableSizing;

    // Shows the dialog; true when a file was chosen.
    virtual bool Execute();

protected:
    bool run(FileDialogKind kind);
};

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent* owner) : TOpenDialog(owner) {}
    bool Execute() override;
};
