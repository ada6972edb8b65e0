/*
 * Exchanges settings with the machine's registry through the captions of a form's four buttons. A
 * caller writes an input into a caption where one is needed, triggers that button's click, and
 * reads the result back from a caption. Every access goes through WithMachineKey. It opens a key
 * under HKEY_LOCAL_MACHINE, runs one read, write or delete on it, and reports the outcome as a
 * bool. The handlers turn that bool into "0", "k" or "f".
 */
#include "timetable/spoergeform.h"

#include "platform/core/registry.h"

#include <functional>

namespace plandor {

TForm3* Form3 = nullptr;

const QString ProductKey = QStringLiteral("\\software\\Quorvel");
const QString LogonStartValue = QStringLiteral("Quorvel");
const QString TrayProgramName = QStringLiteral("notivo");

namespace {

const QString RunKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString RunKeyFromRoot = QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");

// Runs the step on a key of the machine's store, made when create is on; false when the
// key does not open or the store fails on the way.
bool WithMachineKey(const QString& key, bool create, const std::function<void(TRegistry&)>& step)
{
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        const bool opened = reg.OpenKey(key, create);
        if (opened)
            step(reg);
        reg.CloseKey();
        return opened;
    } catch (const ERegistryException&) {
        return false;
    }
}

}  // namespace

TForm3::TForm3(TComponent* Owner) : TForm(Owner)
{
    SetName(QStringLiteral("Form3"));
    SetCaption(QStringLiteral("Form3"));
    SetBorderStyle(bsDialog);
    SetBorderIcons(TBorderIcons());
    SetClientWidth(126);
    SetClientHeight(127);
    SetHelpContext(300);

    // Captions start as the button names, so an input caption must be set before its click.
    TButton** carriers[] = {&Button1, &Button2, &Button3, &Button4};
    const int tops[] = {8, 40, 72, 96};
    for (int i = 0; i < 4; ++i) {
        auto* b = new TButton(this);
        b->SetName(QStringLiteral("Button%1").arg(i + 1));
        b->SetParent(this);
        b->SetBounds(16, tops[i], 97, 25);
        b->SetCaption(b->Name());
        *carriers[i] = b;
    }
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };
    Button3->OnClick = [this](TObject* s) { Button3Click(s); };
    Button4->OnClick = [this](TObject* s) { Button4Click(s); };
}

void TForm3::Button1Click(TObject*)
{
    ReadMondayFirst();
}

void TForm3::Button2Click(TObject*)
{
    WriteMondayFirst(Button2->Caption());
}

void TForm3::Button3Click(TObject*)
{
    // "0" removes the log-on entry; any other caption asks for the entry to be written.
    if (Button3->Caption() == QLatin1String("0")) {
        DeleteRunEntry();
        return;
    }
    // This replaces the caption with the tray program's path, or with "0" when no Directory value
    // is stored; then nothing is written and "0" stays as the result.
    BuildTrayProgramPath();
    if (Button3->Caption() != QLatin1String("0"))
        WriteRunEntry();
}

void TForm3::Button4Click(TObject*)
{
    ReadRunEntry();
}

void TForm3::ReadMondayFirst()
{
    QString value;
    const bool read =
        WithMachineKey(ProductKey, false, [&](TRegistry& reg) { value = reg.ReadString(QStringLiteral("Mandag")); });
    // A failed read and an empty value both report "0".
    Button1->SetCaption(!read || value.isEmpty() ? QStringLiteral("0") : value);
}

void TForm3::WriteMondayFirst(const QString& text)
{
    // When the store fails, the week rule stays as stored.
    WithMachineKey(ProductKey, true, [&](TRegistry& reg) { reg.WriteString(QStringLiteral("Mandag"), text); });
}

void TForm3::BuildTrayProgramPath()
{
    QString directory;
    if (!WithMachineKey(ProductKey, false,
                        [&](TRegistry& reg) { directory = reg.ReadString(QStringLiteral("Directory")); }))
        directory.clear();
    Button3->SetCaption(directory.isEmpty() ? QStringLiteral("0") : directory + QLatin1Char('/') + TrayProgramName);
}

void TForm3::WriteRunEntry()
{
    const QString command = Button3->Caption();
    const bool written =
        WithMachineKey(RunKey, true, [&](TRegistry& reg) { reg.WriteString(LogonStartValue, command); });
    // The caption that held the command now holds the outcome.
    Button3->SetCaption(written ? QStringLiteral("k") : QStringLiteral("f"));
}

void TForm3::DeleteRunEntry()
{
    const bool deleted =
        WithMachineKey(RunKeyFromRoot, false, [&](TRegistry& reg) { reg.DeleteValue(LogonStartValue); });
    Button3->SetCaption(deleted ? QStringLiteral("k") : QStringLiteral("f"));
}

void TForm3::ReadRunEntry()
{
    QString value;
    const bool read = WithMachineKey(RunKey, false, [&](TRegistry& reg) { value = reg.ReadString(LogonStartValue); });
    Button4->SetCaption(!read || value.isEmpty() ? QStringLiteral("f") : value);
}

}  // namespace plandor
