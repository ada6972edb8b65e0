#pragma once
// Exceptions and conversions of the class library the programs are written against.
#include <QString>
#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(const QString& message) : message_(message), utf8_(message.toStdString()) {}
    const QString& Message() const { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// Raised by StrToInt for text that is not an integer.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Raised when a file cannot be opened for reading or created for writing.
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};

// Strict conversion: an optional sign, then decimal digits and nothing else, within
// 32 bits. Anything else throws EConvertError("'<text>' is not a valid integer value").
int StrToInt(const QString& text);
// As StrToInt, but gives def instead of throwing.
int StrToIntDef(const QString& text, int def);
// The wider reading of colour numbers: leading blanks, then as StrToInt, or a sign and
// "$" or "0x" with hex digits taken as a 32-bit pattern.
int StrToIntWide(const QString& text);
QString IntToStr(int value);
