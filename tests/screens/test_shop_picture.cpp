// The shop's picture cache: one entry per address and answer, a changed picture replaces the
// old one, and the decoded pictures held stay under the cache's size however many are fetched.
#include "ShopPicture.h"

#include <QImage>
#include <QTest>

namespace {
QImage picture(int side, QRgb colour) {
    QImage im(side, side, QImage::Format_ARGB32);
    im.fill(colour);
    return im;
}
QUrl at(int n) {
    return QUrl(QStringLiteral("https://127.0.0.1:1/pictures/p%1.png").arg(n));
}
} // namespace

class TestShopPicture : public QObject {
    Q_OBJECT
  private slots:
    void sameAnswerIsKeptOnce() {
        const QImage im = picture(64, 0xff112233);
        const QString name = ShopPicture::nameFor(at(1), "body one");
        const qsizetype before = ShopPicture::cachedBytes();
        const QUrl first = ShopPicture::keep(at(1), name, im);
        const QUrl again = ShopPicture::keep(at(1), ShopPicture::nameFor(at(1), "body one"), im);
        QCOMPARE(again, first);
        QCOMPARE(ShopPicture::cachedBytes() - before, im.sizeInBytes());
        QCOMPARE(ShopPicture::cached(name), im);
    }

    void namesTellAddressesAndAnswersApart() {
        QCOMPARE_NE(ShopPicture::nameFor(at(2), "a"), ShopPicture::nameFor(at(3), "a"));
        QCOMPARE_NE(ShopPicture::nameFor(at(2), "a"), ShopPicture::nameFor(at(2), "b"));
    }

    void aChangedPictureReplacesTheOld() {
        const QString oldName = ShopPicture::nameFor(at(4), "old");
        const QString newName = ShopPicture::nameFor(at(4), "new");
        const qsizetype before = ShopPicture::cachedBytes();
        const QUrl oldUrl = ShopPicture::keep(at(4), oldName, picture(32, 0xff000000));
        const QUrl newUrl = ShopPicture::keep(at(4), newName, picture(48, 0xffffffff));
        QCOMPARE_NE(newUrl, oldUrl); // an element showing the old one is not served it again
        QVERIFY(ShopPicture::cached(oldName).isNull());
        QCOMPARE(ShopPicture::cached(newName).size(), QSize(48, 48));
        QCOMPARE(ShopPicture::cachedBytes() - before, picture(48, 0).sizeInBytes());
    }

    void heldBytesStayUnderTheLimit() {
        const QImage big = picture(512, 0xff336699); // 1 MiB decoded
        const int count = int(3 * ShopPicture::kCacheBytes / big.sizeInBytes());
        const QString first = ShopPicture::nameFor(at(100), "0");
        ShopPicture::keep(at(100), first, big);
        QString last;
        for (int i = 1; i < count; ++i) {
            // The first picture stays in use all along, so it is never the one to go.
            QVERIFY(!ShopPicture::cached(first).isNull());
            last = ShopPicture::nameFor(at(100 + i), QByteArray::number(i));
            ShopPicture::keep(at(100 + i), last, big);
            QVERIFY(ShopPicture::cachedBytes() <= ShopPicture::kCacheBytes);
        }
        QVERIFY(!ShopPicture::cached(last).isNull());
        QVERIFY(!ShopPicture::cached(first).isNull());
        QVERIFY(ShopPicture::cached(ShopPicture::nameFor(at(101), "1")).isNull());
        QVERIFY(ShopPicture::cachedBytes() > ShopPicture::kCacheBytes - 2 * big.sizeInBytes());
    }
};

QTEST_MAIN(TestShopPicture)
#include "test_shop_picture.moc"
