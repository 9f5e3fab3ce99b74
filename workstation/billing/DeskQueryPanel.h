#pragma once

#include "database/Database.h"
#include "workstation/goods/UntSp_SupplierPickers.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;

namespace common {
class DatePicker;
}

namespace workstation {

class TBase_frm;
class TBasePage_frm;

// The query panel of the front desk's bill lists (the wristband board's list mode, the
// check-in, leave, not-left and settled-bill pages): a date range, text boxes, the card kind
// and the eight pick-lists of the same sources (user, card type, wristband type, wristband,
// locker type, locker, venue type, venue). A resource's pick-list offers only the resources of
// the type chosen in its type box. Each control is added with the column it filters; the
// conditions come back with every value bound, each only when given.
class DeskQueryPanel : public QWidget {
    Q_OBJECT
public:
    // The pick-lists.
    // CardTypeInUse: the card types not stopped (isStop "n" or empty).
    enum class Pick { User, CardType, ShouPaiType, ShouPai, ChuWuGuiType, ChuWuGui, ChangDiType, ChangDi, CardTypeInUse };
    enum class Match { Exact, BeginsWith };

    DeskQueryPanel(TBase_frm &form, QWidget *parent);
    // The panel at the top of the page's query panel (pnlGongYChaX).
    explicit DeskQueryPanel(TBasePage_frm &page);

    // "label: from 至 to", two date boxes with ticks (today, unticked); the day of column is
    // compared with the ticked ones.
    void addDateRange(const QString &label, const char *fromName, const char *toName, const QString &column);
    QLineEdit *addTextBox(const QString &label, const char *name, const QString &column, Match match = Match::Exact);
    // The card kind "全部", "储值卡", "计次卡", "时段卡": the kind's position (1 to 3) compared
    // with column; "全部" adds nothing.
    QComboBox *addMemberKind(const QString &label, const char *name, const QString &column);
    // A pick-list box (the code box, its button, the name); the code is compared with column.
    suppliers::PickBox addPick(Pick pick, const char *name, const QString &column);
    // The eight pick-lists under their usual captions and names, on the columns given in
    // that order (user, card type, wristband type, wristband, locker type, locker, venue
    // type, venue).
    void addStandardPicks(const QStringList &columns);

    // The filters of a list of bills over SY_OpenOrder a with its wristband d, locker e and
    // venue f joined: the bills' dates under dateCaption, the card kind, "会员卡号", "会员姓名"
    // (the bill's name, from its start) and the eight pick-lists.
    void addBillFilters(const QString &dateCaption);
    // The same filters on the columns of another list's query (controls dtpBegDate,
    // dtpEndDate, cbxMemberType, edtQueryCardCode, edtMemberName and the standard picks).
    struct BillColumns {
        QString date = QStringLiteral("a.vouDate");
        QString memberType = QStringLiteral("a.MemberType");
        QString cardCode = QStringLiteral("a.CardCode");
        QString memberName = QStringLiteral("a.MemberName");
        // In addStandardPicks' order.
        QStringList picks = {QStringLiteral("a.CreateUser"),       QStringLiteral("a.CardTypeCode"),
                             QStringLiteral("d.ShouPaiTypeCode"),  QStringLiteral("d.ShouPaiCode"),
                             QStringLiteral("e.ChuWuGuiTypeCode"), QStringLiteral("e.ChuWuGuiCode"),
                             QStringLiteral("f.ChangDiTypeCode"),  QStringLiteral("f.ChangDiCode")};
    };
    void addBillFilters(const QString &dateCaption, const BillColumns &columns);
    // A row of radio buttons under title, the button's index being the choice.
    QGroupBox *addChoice(const char *name, const QString &title, const QStringList &captions, int checked,
                         QButtonGroup *&buttons);

    // The conditions of the filled controls, each as " and ..." with its values appended.
    QString conditions(const db::Database &db, db::Params &params) const;
    // The same with the controls named in columns (a date range by its first box) compared
    // with the column given there (an empty one leaves the control out); with onlyThese, the
    // other controls are left out.
    QString conditions(const db::Database &db, db::Params &params, const QHash<QString, QString> &columns,
                       bool onlyThese) const;
    // Dates back to today and unticked, the boxes emptied, the kind "全部".
    void reset();
    // Both dates of every range today and ticked.
    void today();

    // The statement, bound type and captions of a pick-list; the resource lists keep to
    // typeCode when it is not blank.
    struct PickQuery {
        QString sql;
        db::Params params;
        QStringList captions;
    };
    static PickQuery pickQuery(Pick pick, const QString &typeCode = QString());
    // Runs a box's pick-list (a failure is told and the page goes on).
    void runPick(const QString &boxName);

    QWidget *control(const QString &name) const { return m_controls.value(name); }
    suppliers::PickBox pickBox(const QString &name) const { return m_picks.value(name).box; }

private:
    void addRow(const QString &label, QWidget *field);
    void addWideRow(QWidget *field);
    void setDatesToday(bool ticked);
    static const char *captionOf(Pick pick);

    TBase_frm &m_form;
    QGridLayout *m_grid;
    int m_cells = 0;
    QHash<QString, QWidget *> m_controls;

    struct Range {
        common::DatePicker *from, *to;
        QString column;
    };
    struct Text {
        QLineEdit *box;
        QString column;
        Match match;
    };
    struct Kind {
        QComboBox *box;
        QString column;
    };
    struct PickEntry {
        suppliers::PickBox box;
        Pick pick;
        QString column;
    };
    QList<Range> m_ranges;
    QList<Text> m_texts;
    QList<Kind> m_kinds;
    QHash<QString, PickEntry> m_picks;
    QStringList m_pickOrder;
};

} // namespace workstation
