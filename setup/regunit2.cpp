/*
 * Passes registry values between the installer and the registry through one hidden form, with the
 * caption of Label1 as both input and output. Each public reader or writer is a one-line call into
 * one of three private helpers that fix the root key, key path and value name: readProductValue
 * for the product key, readFolder for system folder locations, writeValue for single writes.
 * WriteUninstallEntry writes its two values itself. A caller sets the caption, calls a writer,
 * then checks the caption for the result.
 */
#include "setup/regunit2.h"

#include "platform/widgets/msgbox.h"

namespace setup {

Tfindsti* findsti = nullptr;

namespace {

// Appended to the program folder taken from the caption, so "/opt/quorvel" becomes
// "/opt/quorvel/unvexa unvexaall", the one argument form the uninstaller accepts.
const char* const UninstallCommandTail = "/unvexa unvexaall";

}  // namespace

Tfindsti::Tfindsti(TComponent* Owner) : TForm(Owner)
{
    SetName("findsti");
    SetCaption("findsti");
    SetBounds(200, 108, 200, 80);
    Label1 = new TLabel(this);
    Label1->SetName("Label1");
    Label1->SetParent(this);
    Label1->SetBounds(16, 16, 32, 13);
    Label1->SetCaption("Label1");
}

// Opens the product key without creating it; a missing key, an empty value and a registry
// exception all leave "0", so a stored "0" reads the same as no value.
void Tfindsti::readProductValue(const QString& name)
{
    TRegistry reg;
    try {
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey(ProductKey, false)) {
            Label1->SetCaption("0");
            return;
        }
        const QString text = reg.ReadString(name);
        Label1->SetCaption(text.isEmpty() ? QStringLiteral("0") : text);
    } catch (const ERegistryException&) {
        Label1->SetCaption("0");
    }
    reg.CloseKey();
}

void Tfindsti::ReadDirectory()
{
    readProductValue("Directory");
}

void Tfindsti::ReadLinkDirectory()
{
    readProductValue("LinkDirectory");
}

void Tfindsti::ReadVersion()
{
    readProductValue("Version");
}

// Unlike readProductValue, a failure leaves the caption untouched and reports one of three
// caller-given messages: key not opened, value empty, or exception.
void Tfindsti::readFolder(HKEY root, const QString& key, const QString& name, const QString& notOpened,
                          const QString& empty, const QString& failed)
{
    // The message comes after the key is closed, so nothing stays open while it shows.
    QString message;
    {
        TRegistry reg;
        try {
            reg.SetRootKey(root);
            if (!reg.OpenKey(key, false)) {
                message = notOpened;
            } else {
                const QString text = reg.ReadString(name);
                if (text.isEmpty())
                    message = empty;
                else
                    Label1->SetCaption(text);
            }
        } catch (const ERegistryException&) {
            message = failed;
        }
    }
    if (!message.isEmpty())
        ShowMessage(message);
}

void Tfindsti::ReadProgramFilesDir()
{
    readFolder(HKEY_LOCAL_MACHINE, CurrentVersionKey, "ProgramFilesDir", "Fejl 019", "Fejl 019",
               "Fejl 019!");
}

void Tfindsti::ReadProgramsFolder()
{
    readFolder(HKEY_CURRENT_USER, ShellFoldersKey, "Programs", "Fejl 018", "Fejl 018 ", "Fejl 018!");
}

// Takes the text before the key is opened and creates the key when absent; an empty caption is
// written as an empty value.
void Tfindsti::writeValue(const QString& key, const QString& name)
{
    const QString text = Label1->Caption();
    TRegistry reg;
    try {
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey(key, true)) {
            Label1->SetCaption("f");
            return;
        }
        reg.WriteString(name, text);
        Label1->SetCaption("k");
    } catch (const ERegistryException&) {
        Label1->SetCaption("f");
    }
    reg.CloseKey();
}

void Tfindsti::WriteDirectory()
{
    writeValue(ProductKey, "Directory");
}

void Tfindsti::WriteLinkDirectory()
{
    writeValue(ProductKey, "LinkDirectory");
}

void Tfindsti::WriteVersion()
{
    writeValue(ProductKey, "Version");
}

void Tfindsti::WriteRunEntry()
{
    writeValue(RunKey, LogonStartValue);
}

void Tfindsti::WriteUninstallEntry()
{
    // Truncation keeps the first UninstallCommandLimit characters, so with a long folder the
    // arguments are cut first.
    const QString command = (Label1->Caption() + UninstallCommandTail).left(UninstallCommandLimit);
    TRegistry reg;
    try {
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey(UninstallKey, true)) {
            Label1->SetCaption("f");
            return;
        }
        reg.WriteString("DisplayName", "Quorvel");
        reg.WriteString("UninstallString", command);
        Label1->SetCaption("k");
    } catch (const ERegistryException&) {
        Label1->SetCaption("f");
    }
    reg.CloseKey();
}

}  // namespace setup
