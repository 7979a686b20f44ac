// Text fitting on Qt's text layout: the ellipsis cut and the size searches, on real Text items.

#include "TextFit.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include <memory>

namespace {
const QString kAlphabet25 = QStringLiteral("abcdefghijklmnopqrstuvwxy");

struct Label {
    std::unique_ptr<QQuickItem> item;
    UiElement element() const { return UiElement(item.get()); }
};

Label makeLabel(QQmlEngine& engine, const QString& text, QSizeF box, int maxSize, int minSize,
                const char* wrap = "Text.WrapAnywhere") {
    QQmlComponent c(&engine);
    c.setData(QStringLiteral("import QtQuick\nText { font.family: \"Noto Sans\"; wrapMode: %1 }")
                  .arg(QLatin1String(wrap))
                  .toUtf8(),
              QUrl());
    Label l{std::unique_ptr<QQuickItem>(qobject_cast<QQuickItem*>(c.create()))};
    QFont f = l.item->property("font").value<QFont>();
    f.setPixelSize(maxSize);
    l.item->setProperty("font", f);
    l.item->setProperty("minimumPixelSize", minSize);
    l.item->setProperty("text", text);
    l.item->setSize(box);
    return l;
}

QFont notoAt(int px) {
    QFont f(QStringLiteral("Noto Sans"));
    f.setPixelSize(px);
    return f;
}
} // namespace

class TestTextFit : public QObject {
    Q_OBJECT

  private slots:
    void ellipsis_data();
    void ellipsis();
    void quickFitIsBestFitMinusTwo();
    void multiLine_data();
    void multiLine();
    void measuringPass();

  private:
    QQmlEngine engine;
};

void TestTextFit::ellipsis_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("charsAcross"); // 0: a box far wider than the text
    QTest::addColumn<double>("linesHigh");
    QTest::addColumn<QString>("expected");

    QTest::newRow("fits") << QStringLiteral("Helped the library") << 0 << 1.5 << QStringLiteral("Helped the library");
    QTest::newRow("10 of 25 shown") << kAlphabet25 << 10 << 1.5 << kAlphabet25.left(9) + QChar(0x2026);
    QTest::newRow("two lines of 10 shown")
        << QString(25, QLatin1Char('n')) << 10 << 2.5 << QString(19, QLatin1Char('n')) + QChar(0x2026);
    QTest::newRow("no line fits") << kAlphabet25 << 10 << 0.5 << kAlphabet25;
    QTest::newRow("empty") << QString() << 0 << 1.5 << QString();
}

void TestTextFit::ellipsis() {
    QFETCH(QString, text);
    QFETCH(int, charsAcross);
    QFETCH(double, linesHigh);
    QFETCH(QString, expected);

    const QFontMetricsF fm(notoAt(40));
    // Just wider than `charsAcross` letters, narrower than one more.
    const double width = charsAcross == 0 ? 5000 : fm.horizontalAdvance(text.left(charsAcross)) + 1;
    Label l = makeLabel(engine, QStringLiteral("-"), QSizeF(width, fm.height() * linesHigh), 40, 10);
    TextExtension::SetTextWithEllipsis(l.element(), text);
    QCOMPARE(l.element().text(), expected);
}

void TestTextFit::quickFitIsBestFitMinusTwo() {
    Label roomy = makeLabel(engine, QStringLiteral("Responsibility"), QSizeF(2000, 400), 40, 10);
    QCOMPARE(QBTextSizeDetection::FirstBrust(roomy.element()).fontSize, 40);
    QCOMPARE(QBTextSizeDetection::ASCIISubroutine(roomy.element()), 38);
    QCOMPARE(QBTextSizeDetection::SingleLineSubroutine(roomy.element()), 40);

    // One line high, and as wide as the word at 24: the fit shrinks until the word fits.
    const QString word = QStringLiteral("Responsibility");
    const double width = QFontMetricsF(notoAt(24)).horizontalAdvance(word) + 1;
    Label tight = makeLabel(engine, word, QSizeF(width, QFontMetricsF(notoAt(24)).height() * 1.5), 40, 10);
    const int fit = QBTextSizeDetection::FirstBrust(tight.element()).fontSize;
    QVERIFY2(fit >= 24 && fit < 40, qPrintable(QString::number(fit)));
    QVERIFY(QFontMetricsF(notoAt(fit)).horizontalAdvance(word) <= width);
    QVERIFY(QFontMetricsF(notoAt(fit + 1)).horizontalAdvance(word) > width);
}

void TestTextFit::multiLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSizeF>("box");
    QTest::addColumn<int>("minSize");
    QTest::addColumn<int>("expected"); // -1: the quick fit of the same label

    QTest::newRow("ascii takes the quick fit") << QStringLiteral("Health") << QSizeF(600, 200) << 10 << -1;
    QTest::newRow("chinese fits at the maximum") << QStringLiteral("健康生活") << QSizeF(400, 100) << 10 << 38;
    QTest::newRow("nothing fits, minimum 10") << QStringLiteral("健康生活每日運動") << QSizeF(5, 5) << 10 << 8;
    QTest::newRow("nothing fits, minimum 2 floors at 4")
        << QStringLiteral("健康生活每日運動") << QSizeF(5, 5) << 2 << 2;
}

void TestTextFit::multiLine() {
    QFETCH(QString, text);
    QFETCH(QSizeF, box);
    QFETCH(int, minSize);
    QFETCH(int, expected);
    Label l = makeLabel(engine, text, box, 40, minSize);
    if (expected < 0) expected = QBTextSizeDetection::ASCIISubroutine(l.element());
    QCOMPARE(QBTextSizeDetection::MultiLineSubroutine(l.element()), expected);
}

void TestTextFit::measuringPass() {
    Label empty = makeLabel(engine, QString(), QSizeF(300, 300), 40, 10);
    QCOMPARE(QBTextSizeDetection::refineWithFontSize(40, empty.element()), QSizeF(10000, 10000));

    // Three words that wrap one per line: measured as three lines no wider than the widest.
    const QFontMetricsF fm(notoAt(40));
    const double wordWidth = fm.horizontalAdvance(QStringLiteral("wwww"));
    Label words =
        makeLabel(engine, QStringLiteral("wwww wwww wwww"), QSizeF(wordWidth * 1.5, 1000), 40, 10, "Text.WordWrap");
    const QSizeF m = QBTextSizeDetection::refineWithFontSize(40, words.element());
    QVERIFY2(m.height() > fm.height() * 2.5 && m.height() < fm.height() * 3.5, qPrintable(QString::number(m.height())));
    QVERIFY2(m.width() < wordWidth * 1.5, qPrintable(QString::number(m.width())));
}

QTEST_MAIN(TestTextFit)
#include "test_text_fit.moc"
