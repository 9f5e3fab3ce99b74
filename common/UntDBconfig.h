#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace common {

// The connection settings dialog: shows section DBConn of UserSet.ini and saves it.
// Accepted after "保存", rejected after "关闭".
class TFrmPub_UntDBconfig : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPub_UntDBconfig(QWidget *owner = nullptr);

    QLineEdit *EdtSvrName;
    QLineEdit *EdtDBName;
    QLineEdit *EdtUserName;
    QLineEdit *EdtPassWord;
    QPushButton *btnapply;
    QPushButton *btnCancel;

public Q_SLOTS:
    void FormShow();
    void btnapplyClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace common
