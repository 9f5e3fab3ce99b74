// Every window of the workstation as a clerk meets it on the smallest screen the desk runs
// on (1024x768), on the demo club: each opens inside the screen, its own window or a dialog
// over a window that fills the screen, and each page of a hub fits the main window.
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"

#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/DataSetModel.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"
#include "database/demo/DemoClub.h"
#include "workstation/admin/AdminForms.h"
#include "workstation/billing/BillingForms.h"
#include "workstation/billing/UntSY_ItemJZDlg.h"
#include "workstation/billing/UntSY_ItemXDDlg.h"
#include "workstation/checkin/CheckinForms.h"
#include "workstation/goods/GoodsForms.h"
#include "workstation/members/MemberForms.h"
#include "workstation/personnel/PersonnelForms.h"
#include "workstation/reports/ReportForms.h"
#include "workstation/services/ServicesForms.h"
#include "workstation/shell/BaseMdiMain.h"
#include "workstation/shell/BasePage.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/shell/Main.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTextDocument>
#include <QScreen>
#include <QTemporaryFile>

using namespace testsupport;
using namespace workstation;

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// The windows whose pictures the notes show: the member, goods and staff registers and the
// boards.
const QStringList kPictured{QStringLiteral("THY_Memberfrm"), QStringLiteral("TSP_ItemDetailfrm"), QStringLiteral("THR_Personfrm"),
                            QStringLiteral("TSY_ShouPaiKaiDan"), QStringLiteral("TSY_ChangDiKaiDan"), QStringLiteral("TSY_CWGHire"),
                            QStringLiteral("TSY_PeiLStatus")};

// The offscreen platform with one screen of the desk's smallest size; set before the
// application exists.
void useSmallScreen()
{
    static QTemporaryFile config(QDir::tempPath() + QStringLiteral("/screen-XXXXXX.json"));
    if (!config.open())
        qFatal("no screen configuration file");
    config.write(QStringLiteral(R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": %1, "height": %2, "logicalDpi": 96}]})")
                     .arg(kScreenWidth)
                     .arg(kScreenHeight)
                     .toUtf8());
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The text room of a line edit: its contents less QLineEdit's own margin of 2 on each side.
int textRoom(const QLineEdit &edit)
{
    return edit.contentsRect().width() - edit.textMargins().left() - edit.textMargins().right() - 4;
}

// The columns a clerk must read whole: figures, dates and times, codes.
bool mustShowWhole(const common::Field &f)
{
    switch (f.kind()) {
    case common::FieldKind::Money:
    case common::FieldKind::Integer:
    case common::FieldKind::Date:
    case common::FieldKind::DateTime:
    case common::FieldKind::Time:
        return true;
    case common::FieldKind::Text:
        return f.name().contains(QStringLiteral("Code"), Qt::CaseInsensitive);
    default:
        return false;
    }
}

// What of a window a clerk could not read: boxes, captions and grid cells narrower than
// what they show.
QStringList cutTexts(QWidget &window)
{
    QStringList cut;
    for (QLineEdit *edit : window.findChildren<QLineEdit *>()) {
        if (!edit->isVisibleTo(&window) || edit->text().isEmpty() || !common::FieldBinder::dataSetOf(edit)
            || edit->echoMode() != QLineEdit::Normal)
            continue;
        if (edit->fontMetrics().horizontalAdvance(edit->text()) > textRoom(*edit))
            cut << edit->objectName() + QStringLiteral(" \"") + edit->text() + u'"';
    }
    for (QAbstractButton *box : window.findChildren<QAbstractButton *>()) {
        if (!box->isVisibleTo(&window) || box->text().isEmpty() || !(qobject_cast<QCheckBox *>(box) || qobject_cast<QRadioButton *>(box)))
            continue;
        if (box->width() < box->minimumSizeHint().width())
            cut << box->objectName() + QStringLiteral(" \"") + box->text() + u'"';
    }
    for (QLabel *label : window.findChildren<QLabel *>()) {
        if (!label->isVisibleTo(&window) || label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText
            || Qt::mightBeRichText(label->text()))
            continue;
        if (label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width() - 2 * label->margin())
            cut << label->objectName() + QStringLiteral(" \"") + label->text() + u'"';
    }
    for (common::DataGrid *grid : window.findChildren<common::DataGrid *>()) {
        const auto *model = qobject_cast<const common::DataSetModel *>(grid->model());
        if (!grid->isVisibleTo(&window) || !model)
            continue;
        const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
        for (int column = 0; column < model->columnCount(); ++column) {
            const common::Field &f = model->dataSet()->field(model->fieldAt(column));
            if (grid->isColumnHidden(column) || !mustShowWhole(f) || f.showsAsCheck())
                continue;
            for (int row = 0; row < std::min(model->rowCount(), 200); ++row) {
                const QString text = model->index(row, column).data().toString();
                if (grid->fontMetrics().horizontalAdvance(text) + margin > grid->columnWidth(column)) {
                    cut << grid->objectName() + u'.' + f.name() + QStringLiteral(" \"") + text + u'"';
                    break;
                }
            }
        }
    }
    return cut;
}

} // namespace

class tst_windowsonscreen : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> club;
    common::TPubDM dm;
    // The workstation's main window as a desk has it: maximised on the screen.
    QWidget owner;

    QRect screenArea() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // What a window shows on the screen: wholly inside it, and no layout that needs more.
    static QString offScreen(QWidget &window, const QRect &area)
    {
        QStringList faults;
        if (!area.contains(window.frameGeometry()))
            faults << QStringLiteral("at %1").arg(describe(window.frameGeometry()));
        const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
        if (least.width() > area.width() || least.height() > area.height())
            faults << QStringLiteral("needs at least %1x%2").arg(least.width()).arg(least.height());
        return faults.join(QStringLiteral(", "));
    }

    // A picture of the window for the notes, when ZUR_SCREENSHOTS names a file prefix.
    static void keepPicture(QWidget &window, const QString &name)
    {
        const QString prefix = qEnvironmentVariable("ZUR_SCREENSHOTS");
        if (!prefix.isEmpty())
            window.grab().save(prefix + name + QStringLiteral(".png"));
    }

    // A bill of the demo club that is open on a wristband.
    QString openBill() const
    {
        QSqlQuery q = club->db().run(QStringLiteral("SELECT MIN(vouCode) FROM SY_OpenOrder WHERE COALESCE(isCheckOut, 'n') = 'n' "
                                                    "AND COALESCE(isCancel, 'n') = 'n' AND COALESCE(ShouPaiCode, '') <> ''"));
        return q.next() ? db::value::text(q.value(0)) : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        QCOMPARE(screenArea().size(), QSize(kScreenWidth, kScreenHeight));
        registerShellForms();
        registerAdminForms();
        registerPersonnelForms();
        registerGoodsForms();
        registerMemberForms();
        registerBillingForms();
        registerReportForms();
        registerServicesForms();
        registerCheckinForms();
        club = TestDatabase::create();
        db::demo::fillDemoClub(club->db());
        signIn(dm, *club);
        owner.setWindowTitle(QStringLiteral("健身会所"));
        owner.setGeometry(screenArea());
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
    }
    void cleanupTestCase() { common::PubDM = nullptr; }

    // Every registered window, opened over the main window (a dialog centres on it).
    void everyWindowIsInsideTheScreen()
    {
        QStringList faults;
        int opened = 0;
        for (const FormClass &form : registeredForms()) {
            BoxRecorder boxes;
            ModalScript dialogs; // a dialog a window opens as it shows is rejected
            std::unique_ptr<QWidget> window(form.create());
            if (!window)
                continue;
            window->setParent(&owner, window->windowFlags() | Qt::Window);
            window->show();
            QCoreApplication::processEvents();
            if (!window->isVisible())
                continue; // it refused to open without its caller's data (its box says why)
            ++opened;
            if (const QString fault = offScreen(*window, screenArea()); !fault.isEmpty())
                faults << form.className + u' ' + form.caption + u": " + fault;
            QCoreApplication::processEvents(); // the grids fit their columns once shown
            if (kPictured.contains(form.className))
                keepPicture(*window, form.className);
            if (const QStringList cut = cutTexts(*window); !cut.isEmpty())
                faults << form.className + u' ' + form.caption + QStringLiteral(" cuts ") + cut.join(QStringLiteral(", "));
            window->close();
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QVERIFY(opened > 100);
    }

    // Every page of every hub as the main window shows it, maximised on the screen: its list,
    // and the record of its current row where it edits rows. The page gets the room its layout
    // needs (given less, its boxes overlap) and cuts no text.
    void everyPageFitsItsHub()
    {
        TMain_frm main;
        main.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QStringList faults;
        int pages = 0, edited = 0;
        const auto check = [&](TBasePage_frm &page, const QString &what) {
            QCoreApplication::processEvents();
            const QSize least = page.minimumSizeHint();
            if (least.width() > page.width() || least.height() > page.height())
                faults << QStringLiteral("%1 needs %2x%3, has %4x%5").arg(what).arg(least.width()).arg(least.height()).arg(page.width()).arg(page.height());
            if (const QStringList cut = cutTexts(page); !cut.isEmpty())
                faults << what + QStringLiteral(" cuts ") + cut.join(QStringLiteral(", "));
        };
        for (const FormClass &form : registeredForms()) {
            if (!qobject_cast<TBaseMdiMain_frm *>(std::unique_ptr<QWidget>(form.create()).get()))
                continue;
            main.OpenModuleForm(form.className);
            QCoreApplication::processEvents();
            QMdiSubWindow *child = main.mdiClient->activeSubWindow();
            auto *hub = child ? qobject_cast<TBaseMdiMain_frm *>(child->widget()) : nullptr;
            QVERIFY2(hub, qPrintable(form.className));
            for (QAction *entry : hub->actlstMain) {
                if (!entry->isVisible())
                    continue;
                BoxRecorder boxes;
                ModalScript dialogs; // an entry that opens a dialog: rejected
                entry->trigger();
                QWidget *sheet = hub->cxPCMain->currentWidget();
                auto *page = sheet ? sheet->findChild<TBasePage_frm *>() : nullptr;
                if (!page)
                    continue;
                ++pages;
                const QString what = hub->windowTitle() + u'/' + entry->text();
                check(*page, what);
                if (!page->actEdit->isVisible() || !page->actEdit->isEnabled())
                    continue;
                ++edited;
                page->actEdit->trigger();
                check(*page, what + QStringLiteral(" editing"));
                if (kPictured.contains(QString::fromLatin1(page->metaObject()->className()).section(u':', -1)))
                    keepPicture(main, entry->text() + QStringLiteral("-editing"));
                page->actCancel->trigger();
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QVERIFY(pages > 100);
        QVERIFY(edited > 10);
    }

    // The desk's dialogs over a bill of the club: ordering, counter sale and checkout.
    void theDeskDialogsAreInsideTheScreen_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("ordering") << "ordering";
        QTest::newRow("counter sale") << "counter-sale";
        QTest::newRow("checkout") << "checkout";
    }
    void theDeskDialogsAreInsideTheScreen()
    {
        QFETCH(QString, dialog);
        const QString bill = openBill();
        QVERIFY(!bill.isEmpty());
        BoxRecorder boxes;
        std::unique_ptr<TBase_frm> window;
        if (dialog == u"checkout") {
            auto *checkout = createForm<TSY_ItemJZDlg>(&owner);
            checkout->VouCode = bill;
            window.reset(checkout);
        } else {
            auto *ordering = createForm<TSY_ItemXDDlg>(&owner);
            if (dialog == u"counter-sale")
                ordering->Mode = QStringLiteral("CS");
            else
                ordering->VouCode = bill;
            window.reset(ordering);
        }
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(boxes.count(), 0);
        QVERIFY(window->isVisible());
        QCoreApplication::processEvents();
        keepPicture(*window, dialog);
        const QString fault = offScreen(*window, screenArea());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        const QStringList cut = cutTexts(*window);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        window->reject();
    }
};

ZUR_TEST_RUNNER(tst_windowsonscreen, useSmallScreen(); QTEST_MAIN_SETUP())
#include "tst_windowsonscreen.moc"
