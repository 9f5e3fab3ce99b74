#pragma once

#include "MemberCondition.h"

#include <QList>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace workstation {

class TBase_frm;

// The query panel of the member registers: the card-state choice and one control group per
// condition field of a table (members::registerConditionFields for the registers). Its pick-
// lists work at any time; the values stay between searches.
class THY_MemberQueryPanel : public QWidget {
    Q_OBJECT
public:
    THY_MemberQueryPanel(TBase_frm *form, QList<members::ConditionField> fields, QWidget *parent = nullptr);

    const QList<members::ConditionField> &fields() const { return m_fields; }
    // Puts the panel into a page's query frame, "清空条件" beside its "确定" and "取消".
    void attachTo(QFrame *queryFrame);
    // "全部", "使用", "冻结", "挂失", "预发", "退卡"; "使用" chosen as designed.
    QButtonGroup *rgCardStatus;
    QPushButton *btn1;  // "清空条件"

    // The card state chosen: "" for "全部", else "1" to "5".
    QString cardStatus() const;
    QList<members::ConditionValue> values() const;
    members::Condition condition(const db::Dialect &dialect, const QString &memberType) const;
    // Every date field to a date, unticked.
    void setDates(const QDate &date);

    // The controls of a field by its column: date fields have a tick and an edit at each end,
    // number fields two boxes, text and code fields one box (and a name box), lists a combo.
    QCheckBox *tick(const QString &column, int end) const;
    QDateEdit *date(const QString &column, int end) const;
    QLineEdit *box(const QString &column, int end = 0) const;
    QLineEdit *nameBox(const QString &column) const;
    QComboBox *list(const QString &column) const;

public Q_SLOTS:
    // "清空条件": unticks, empties and resets every field; the card state stays.
    void btn1Click();

private:
    struct Controls {
        QCheckBox *tick[2] = {nullptr, nullptr};
        QDateEdit *date[2] = {nullptr, nullptr};
        QLineEdit *box[2] = {nullptr, nullptr};
        QLineEdit *name = nullptr;
        QComboBox *list = nullptr;
    };
    const Controls *controls(const QString &column) const;
    void pickCode(int index);

    TBase_frm *m_form;
    QList<members::ConditionField> m_fields;
    QList<Controls> m_controls;
};

} // namespace workstation
