#pragma once
// The store file's format: its lines as read, what they say, and the lines a write puts in.
#include "platform/core/registry.h"

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

namespace regfile {

extern const QString kHeader;

enum class Kind {
    String,
    Dword,
    Raw,
    Junk
};

struct Entry {
    Kind kind = Kind::Junk;
    QString name;       // value name; "" is the default value
    QString text;       // String
    quint32 dword = 0;  // Dword
    QString rawType;    // Raw: "hex" or "hex(n)", lower case
    QStringList lines;  // Raw and Junk: the lines as they stand in the file
    int first = 0;      // its lines in the file
    int last = 0;
};

struct Section {
    bool orphan = false;              // a block that names no key of this root
    QStringList path;                 // key components below the root
    int header = 0;                   // line of its (first) header
    int lastLine = 0;                 // its last line that is not blank
    QVector<QPair<int, int>> blocks;  // header to the line before the next header, per header
    std::vector<Entry> entries;
};

// The file as it stands: each line's bytes and line break, and what they say.
struct Store {
    QByteArray bom;
    bool utf16 = false;
    bool misread = false;        // the body is not what its byte-order mark says
    QVector<QByteArray> raw;     // each line's bytes without its line break
    QVector<QByteArray> breaks;  // the line break after each line ("" after a last line without one)
    QStringList text;            // each line decoded
    QByteArray eol = "\r\n";     // the break of lines the store adds: the file's own
    QString root;
    std::vector<Section> sections;
};

QString rootName(HKEY root);
bool sameName(const QString& a, const QString& b);
bool hasPrefix(const QStringList& path, const QStringList& prefix);
// False for a name a line of the file cannot hold.
bool representable(const QString& name);
int findSection(const Store& store, const QStringList& path);
bool keyExists(const Store& store, const QStringList& path);

// A value named twice counts with its last line, as an import of the file would take it.
template <class S>
auto findValue(S& section, const QString& name) -> decltype(&section.entries.front())
{
    for (auto it = section.entries.rbegin(); it != section.entries.rend(); ++it)
        if (it->kind != Kind::Junk && sameName(it->name, name))
            return &*it;
    return nullptr;
}

const Entry* findValue(const Store& store, const QStringList& path, const QString& name);

Store readStore(const QByteArray& bytes, const QString& root);
QByteArray storeBytes(const Store& store);
// Replaces lines first..last (none when last < first) with the given lines, then reads
// the store again.
void spliceLines(Store& store, int first, int last, const QStringList& lines);
// Text of a string value; false when it has another type or cannot be decoded.
bool stringOf(const Entry& e, QString& text);
// The line of a string or dword value as the store writes it.
QString valueLine(const Entry& e);
QString headerLine(const QString& root, const QStringList& path);

}  // namespace regfile
