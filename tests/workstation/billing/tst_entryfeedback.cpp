/*
 * Checks two kinds of desk feedback: which sound file reaches the player, and whether a label ends
 * up holding a picture. Nothing is heard, because a recording player appends the bare file name to
 * a list, which is emptied before each data row. The sound rows vary the two flags in
 * Sys_LocalConfig and the presence of the wav files in a temporary folder. The photo rows vary
 * what HY_Photo holds for the card asked for.
 */
#include "BillingFixture.h"
#include "tests/support/TestMain.h"

#include "common/DataSet.h"
#include "workstation/billing/EntryFeedback.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace workstation;

// The desk's entry sounds by the workstation's settings, and the member photo box.
class tst_entryfeedback : public QObject {
    Q_OBJECT
    std::unique_ptr<BillingFixture> f;
    // Shared by all data rows, so files made by one row are still there in the next; a row has to
    // create or remove both.
    QTemporaryDir voices;
    QStringList played;

    // The values go straight to the table, so the shared query must be refreshed before the code
    // under test sees them.
    void settings(const QString &success, const QString &failure)
    {
        f->exec(QStringLiteral("UPDATE Sys_LocalConfig SET isSuccessVoice = ?, isFaileVoice = ?"), {success, failure});
        common::PubDM->qrySys_LocalConfig->refresh();
    }
    static QByteArray picture()
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        // JPEG support in Qt is a plugin that may be absent, while PNG is built in; the fallback
        // keeps the bytes decodable.
        const QByteArray format = QImageWriter::supportedImageFormats().contains("jpeg") ? "JPEG" : "PNG";
        image.save(&buffer, format.constData());
        return data;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        entry::setVoiceFolder(voices.path());
        entry::setSoundPlayer([this](const QString &file) { played << QFileInfo(file).fileName(); });
    }
    void cleanupTestCase()
    {
        // The player's lambda captures this test object, so it is taken out before the object
        // goes.
        entry::setSoundPlayer({});
        entry::setVoiceFolder(QString());
    }
    void init()
    {
        f = std::make_unique<BillingFixture>();
        played.clear();
    }
    void cleanup() { f.reset(); }

    void soundsFollowTheSettings_data()
    {
        QTest::addColumn<QString>("success");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("files");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("both off") << "n" << "n" << true << QStringList{};
        QTest::newRow("refusals only") << "n" << "y" << true << QStringList{"FaileVoice.wav"};
        QTest::newRow("both on") << "y" << "y" << true << QStringList{"SuccessVoice.wav", "FaileVoice.wav"};
        QTest::newRow("files missing") << "y" << "y" << false << QStringList{};
    }
    void soundsFollowTheSettings()
    {
        QFETCH(QString, success);
        QFETCH(QString, failure);
        QFETCH(bool, files);
        QFETCH(QStringList, expected);
        for (const char *name : {"SuccessVoice.wav", "FaileVoice.wav"}) {
            QFile file(QDir(voices.path()).filePath(QLatin1String(name)));
            // Opening for writing is enough to create the file; it stays empty, as the recorder
            // never reads it.
            if (files)
                QVERIFY(file.open(QIODevice::WriteOnly));
            else
                file.remove();
        }
        settings(success, failure);
        entry::PlayEntrySound(QStringLiteral("Success"));
        entry::PlayEntrySound(QStringLiteral("Faile"));
        // A kind other than the two known ones adds nothing: with both flags on, three calls still
        // give two names.
        entry::PlayEntrySound(QStringLiteral("Other"));
        QCOMPARE(played, expected);
    }

    void thePhotoBoxShowsOnlyAPicture_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<bool>("shown");
        QTest::newRow("photo") << "C1" << true;
        QTest::newRow("no row") << "C9" << false;
        QTest::newRow("empty photo") << "C2" << false;
        QTest::newRow("not a picture") << "C3" << false;
    }
    void thePhotoBoxShowsOnlyAPicture()
    {
        QFETCH(QString, card);
        QFETCH(bool, shown);
        f->exec(QStringLiteral("INSERT INTO HY_Photo (CardCode, Photo1) VALUES ('C1', ?), ('C2', ?), ('C3', ?)"),
                {picture(), QByteArray(), QByteArray("not a picture")});
        QLabel box;
        box.resize(40, 40);
        // Each case right after a member whose photo showed.
        QVERIFY(entry::ShowMemberPhoto(&box, QStringLiteral("C1")));
        QCOMPARE(entry::ShowMemberPhoto(&box, card), shown);
        // Checks the label as well as the result: a box that returned false but kept C1's picture
        // would fail here.
        QCOMPARE(!box.pixmap().isNull(), shown);
    }
};

ZUR_TEST_MAIN(tst_entryfeedback)
#include "tst_entryfeedback.moc"
