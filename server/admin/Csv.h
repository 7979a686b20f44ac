#pragma once
// The one CSV writer every export uses. Spreadsheets open these files: a text cell that begins
// like a formula (=, +, -, @, tab, carriage return) gets a leading ' so it shows as text and never
// runs; numbers the server counted stay numbers. Files start with a UTF-8 byte order mark so
// spreadsheets read the names right; readText() undoes the ' on import.

#include <QByteArray>
#include <QList>
#include <QString>

#include <initializer_list>

class Db;

namespace csv {

class Cell {
  public:
    Cell(const QString& text) : v_(text) {} // NOLINT(google-explicit-constructor): most cells are text
    Cell(const char* text) : v_(QString::fromUtf8(text)) {}
    static Cell number(qint64 n) {
        Cell c{QString::number(n)};
        c.number_ = true;
        return c;
    }
    // As it goes into the file: neutralised when text, quoted when it must be.
    QString written() const;

  private:
    QString v_;
    bool number_ = false;
};

class Writer {
  public:
    void row(std::initializer_list<Cell> cells);
    void row(const QList<Cell>& cells);
    QByteArray bytes() const; // the byte order mark, then the rows in UTF-8
  private:
    QString text_;
};

// A text cell as an export wrote it, back to the text it was: one leading ' comes off again when
// what follows it begins with a character that made the writer add it.
QString readText(const QString& cell);

// The five gem columns' headers: the school's English names of its gem kinds ("g<n>" for one
// without a name).
QList<Cell> gemColumns(Db& db, const QString& school);

} // namespace csv
