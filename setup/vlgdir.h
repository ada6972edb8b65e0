#pragma once
// The folder chooser: a tree of the fixed drives and their folders. The path of the
// selected node stands in the status bar, and that text is the dialog's result.
#include "platform/widgets/controls.h"
#include "platform/widgets/forms.h"

namespace setup {

class TDirbox : public TForm {
public:
    explicit TDirbox(TComponent* Owner);

    TTreeView* TreeView1;
    TPanel* Panel1;
    TButton* Button1;
    TBitBtn* BitBtn1;
    TButton* Button2;
    TStatusBar* StatusBar1;
    TImageList* ImageList1;

    void FormShow(TObject* Sender);
    void TreeView1Change(TObject* Sender, TTreeNode* Node);
    void TreeView1Click(TObject* Sender);
    void BitBtn1Click(TObject* Sender);

    void FillDriveTree();
    void ExpandToPath(const QString& Path);
    void AddSubfolders(const QString& Path);
    QString GetNodePath(TTreeNode* Node);
};

extern TDirbox* Dirbox;

// Root of the process's current drive: the fixed drive holding the current folder.
extern QString CurrentDriveRoot;
// Path of the node selected last.
extern QString SelectedPath;
// While false, a selection only updates SelectedPath and the status text.
extern bool TreeReady;
// The node of the last selection change (none after a cleared selection).
extern TTreeNode* LastChangedNode;

// The current folder; sets CurrentDriveRoot to the root of its drive.
QString GetCurrentDrivePath();

// Node pictures of ImageList1.
constexpr int DriveImage = 3;
constexpr int FolderImage = 5;
constexpr int SelectedFolderImage = 6;

}  // namespace setup
