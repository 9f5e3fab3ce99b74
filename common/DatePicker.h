#pragma once

#include <QDateEdit>

class QCheckBox;

namespace common {

// A date box that may carry a tick in front of the date: with the tick cleared the box
// holds no date (a query panel's open bound). Without the tick it is a plain date box.
class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget *parent = nullptr);

    void setShowCheckBox(bool show);
    bool showsCheckBox() const;
    // True when the box shows no tick, or its tick is set.
    bool isChecked() const;
    void setChecked(bool checked);

Q_SIGNALS:
    void toggled(bool checked);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCheckBox *m_check;
};

} // namespace common
