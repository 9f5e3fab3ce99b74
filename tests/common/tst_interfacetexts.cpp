/*
 * Builds small windows with named controls, loads a text file from a temporary folder and checks
 * which captions change once the windows show. The loaded texts are shared by the whole process,
 * so load has to come before show, and each test loads its own folder first. Two windows with
 * identical controls tell texts meant for one window from texts meant for all.
 */
#include "common/InterfaceTexts.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// DevLocal.ini retranslates the named controls of a window when it first shows: by the
// window's name and the control's, or by the control's name alone.
class tst_interfacetexts : public QObject {
    Q_OBJECT

    static QDialog *window(const QString &name)
    {
        // The caller owns the window; the controls are its children and go with it.
        auto *w = new QDialog;
        w->setObjectName(name);
        // The parent matters: addAction does not make the action a child, and findChild would not
        // find it without one.
        auto *print = new QAction(QStringLiteral("打印"), w);
        print->setObjectName(QStringLiteral("actPrint"));
        w->addAction(print);
        auto *button = new QPushButton(QStringLiteral("关闭"), w);
        button->setObjectName(QStringLiteral("btnClose"));
        auto *label = new QLabel(QStringLiteral("页"), w);
        label->setObjectName(QStringLiteral("lblPage"));
        auto *group = new QGroupBox(QStringLiteral("日期"), w);
        group->setObjectName(QStringLiteral("grpDate"));
        return w;
    }
    static QString actionText(QWidget *w) { return w->findChild<QAction *>(QStringLiteral("actPrint"))->text(); }

private Q_SLOTS:
    void namedControlsTakeTheFilesTexts()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("DevLocal.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Only section 2052 is used, or btnClose would read "Close". The remark after the
        // semicolon is cut from the value, and the line without an equals sign is skipped.
        file.write("; interface texts\r\n[1033]\r\nbtnClose=Close\r\n[2052]\r\nReportPreview.actPrint=打印报表\r\n"
                   "btnClose=退出 ; every window\r\nlblPage=第几页\r\ngrpDate=营业日期\r\nbroken line\r\n");
        // Closing flushes the text to disk before load reads it.
        file.close();
        common::interfacetexts::load(dir.path());
        // The four are actPrint, btnClose, lblPage and grpDate of section 2052; section 1033 does
        // not count.
        QCOMPARE(common::interfacetexts::count(), 4);

        std::unique_ptr<QDialog> preview(window(QStringLiteral("ReportPreview")));
        std::unique_ptr<QDialog> other(window(QStringLiteral("TablePreview")));
        QCOMPARE(actionText(preview.get()), QStringLiteral("打印")); // not before it shows
        preview->show();
        other->show();
        QCOMPARE(actionText(preview.get()), QStringLiteral("打印报表"));
        QCOMPARE(actionText(other.get()), QStringLiteral("打印")); // that line is the preview's only
        for (QDialog *w : {preview.get(), other.get()}) {
            QCOMPARE(w->findChild<QPushButton *>(QStringLiteral("btnClose"))->text(), QStringLiteral("退出"));
            QCOMPARE(w->findChild<QLabel *>(QStringLiteral("lblPage"))->text(), QStringLiteral("第几页"));
            // A group box keeps its caption as title and not as text, so it is a case of its own.
            QCOMPARE(w->findChild<QGroupBox *>(QStringLiteral("grpDate"))->title(), QStringLiteral("营业日期"));
        }
    }

    void aMissingFileChangesNothing()
    {
        QTemporaryDir dir;
        common::interfacetexts::load(dir.path());
        // Loading replaces what was there: after the test above, the count falls from 4 to 0.
        QCOMPARE(common::interfacetexts::count(), 0);
        std::unique_ptr<QDialog> w(window(QStringLiteral("ReportPreview")));
        w->show();
        QCOMPARE(actionText(w.get()), QStringLiteral("打印"));
        QCOMPARE(w->findChild<QPushButton *>(QStringLiteral("btnClose"))->text(), QStringLiteral("关闭"));
    }
};

// The widgets need a full QApplication, so this test does not use the guiless main.
ZUR_TEST_MAIN(tst_interfacetexts)
#include "tst_interfacetexts.moc"
