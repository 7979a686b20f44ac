#include "Utf8.h"

#include <QTest>

Q_DECLARE_METATYPE(std::string)

class TestLanUtf8 : public QObject {
    Q_OBJECT
  private slots:
    void decodesChunk_data() {
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<std::string>("text");
        const std::string r = "\xEF\xBF\xBD";
        QTest::newRow("ascii") << std::string("hello") << std::string("hello");
        QTest::newRow("chinese") << std::string("\xE4\xBD\xA0\xE5\xA5\xBD") << std::string("你好");
        QTest::newRow("four-byte") << std::string("\xF0\x9F\x92\x8E") << std::string("💎");
        QTest::newRow("cut after two of three bytes") << std::string("a\xE4\xBD") << "a" + r;
        QTest::newRow("tail of a cut character") << std::string("\xA0"
                                                                "b")
                                                 << r + "b";
        QTest::newRow("cut after one of four") << std::string("\xF0") << r;
        QTest::newRow("overlong slash") << std::string("\xC0\xAF") << r + r;
        QTest::newRow("surrogate") << std::string("\xED\xA0\x80") << r + r + r;
        QTest::newRow("above U+10FFFF") << std::string("\xF4\x90\x80\x80") << r + r + r + r;
        QTest::newRow("stray lead in text") << std::string("x\xE4y") << "x" + r + "y";
    }
    void decodesChunk() {
        QFETCH(std::string, bytes);
        QFETCH(std::string, text);
        QCOMPARE(lan::decodeUtf8(bytes), text);
    }
};

QTEST_GUILESS_MAIN(TestLanUtf8)
#include "tst_lan_utf8.moc"
