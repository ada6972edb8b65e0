#pragma once
// The carrier of every registry value the installer reads or writes. The form is never
// shown: the caption of Label1 is the channel. A writer takes its text from the caption
// and leaves "k" (written) or "f" (refused); a reader leaves what it found there.
#include "platform/core/registry.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/forms.h"
#include "setup/regkeys.h"

namespace setup {

// The uninstall command holds at most this many characters.
constexpr int UninstallCommandLimit = 254;

class Tfindsti : public TForm {
public:
    explicit Tfindsti(TComponent* Owner);

    TLabel* Label1;

    // Product-key readers: the stored text, or "0" when there is none.
    void ReadDirectory();
    void ReadLinkDirectory();
    void ReadVersion();
    // Folder readers: the stored text; on failure a message and the caption as it was.
    void ReadProgramFilesDir();
    void ReadProgramsFolder();
    // Writers of the caption's text: "k" or "f".
    void WriteDirectory();
    void WriteLinkDirectory();
    void WriteVersion();
    void WriteRunEntry();
    // The caption holds the program folder; writes the display name and the command.
    void WriteUninstallEntry();

private:
    void readProductValue(const QString& name);
    void readFolder(HKEY root, const QString& key, const QString& name, const QString& notOpened,
                    const QString& empty, const QString& failed);
    void writeValue(const QString& key, const QString& name);
};

extern Tfindsti* findsti;

}  // namespace setup
