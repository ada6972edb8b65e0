#pragma once
// Line buffers: lists of text lines read and written whole as CRLF-ended files.
#include "platform/core/textlines.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The interface every line buffer offers; a memo's lines and a plain string list
// both implement it.
class TStrings {
public:
    virtual ~TStrings() = default;

    virtual int Count() const = 0;
    virtual QString Get(int index) const = 0;
    virtual void Put(int index, const QString& s) = 0;
    virtual void Insert(int index, const QString& s) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    // Replaces all lines at once.
    virtual void SetLines(const QStringList& lines);
    virtual QStringList Lines() const;

    QString operator[](int index) const { return Get(index); }
    QString Strings(int index) const { return Get(index); }
    int Add(const QString& s);
    int IndexOf(const QString& s) const;

    // Lines joined, each followed by CRLF.
    QString Text() const;
    // Splits at CRLF, LF or CR; a final line break adds no empty line.
    void SetText(const QString& text);

    // Reads the file whole; throws EFOpenError when it cannot be read. Each line is read
    // as UTF-8 when it is valid UTF-8 and as windows-1252 otherwise (the Windows version
    // wrote that code page), so no line loses a character; it is written back as UTF-8.
    void LoadFromFile(const QString& path);
    // Writes every line followed by CRLF. The file is replaced atomically (written
    // beside it, then renamed), so no reader ever sees half of it. Throws EFCreateError.
    void SaveToFile(const QString& path) const;
};

class TStringList : public TStrings {
public:
    TStringList() = default;
    explicit TStringList(const QStringList& lines) : lines_(lines) {}

    int Count() const override { return static_cast<int>(lines_.size()); }
    QString Get(int index) const override;
    void Put(int index, const QString& s) override;
    void Insert(int index, const QString& s) override;
    void Delete(int index) override;
    void Clear() override { lines_.clear(); }
    void SetLines(const QStringList& lines) override { lines_ = lines; }
    QStringList Lines() const override { return lines_; }

private:
    QStringList lines_;
};
