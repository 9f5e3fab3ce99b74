#pragma once

#include "workstation/shell/BaseWorkFrm.h"
#include "workstation/shell/PictureSlot.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;

namespace common {
class DataGrid;
class DatePicker;
class FieldBinder;
}

namespace workstation {

// "人事档案": the staff records. Left the department tree, right the list of the staff search
// (the tree's department and the search panel's conditions) and, above it while an employee
// is added, edited or looked at, the record in four tabs with its pictures and hobbies.
// The page's own save writes the photo row, the hobbies and the employee row together.
class THR_Personfrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit THR_Personfrm(QWidget *owner = nullptr);
    ~THR_Personfrm() override;

    common::DataSet *qrySec;        // the departments behind the tree (never edited here)
    common::DataSet *qryImg;        // the current employee's HR_Photo row
    common::DataSet *qryCertificate, *qryMinZu;

    QTreeWidget *tvSec;
    common::DataGrid *DataGridDBTableView2;
    QWidget *pnlDetail;
    QLabel *lblTitle;
    QLineEdit *edtCreateDateTime, *edtCreateUser, *edtPnl;
    QToolButton *btnPnl;
    QPushButton *btnBack;
    QTabWidget *pgcDetail, *pgcHobby;
    QMenu *pmHobby;
    QAction *N1, *N2;

    // "基本信息"
    QLineEdit *edtPname, *edtZJHM, *edtHJAddress, *edtXJAddress, *edtMobile, *edtDianHua, *edtDHFenJi, *edtQQ,
        *edtMemo1, *edtMemo2, *edtHtCode, *edtDormCode, *edtDormBedCode, *edtKQCardNumber, *edtDidate, *edtDiName;
    QComboBox *cbxCertificate, *cbxSex, *cbxMZ, *cbxMarital;
    QDateEdit *dtpBirthday, *dtpEntryDate, *dtpHtBegDate, *dtpHtEndDate;
    QLabel *imgPhoto1;
    QPushButton *btnLoadPhoto1, *btnDelPhoto1, *btnSMZJ;
    QCheckBox *ckBlacklist, *ckConsultant, *ckTrainer, *ckSale, *ckPeiL, *ckBuyer;
    // "详细信息"
    QLineEdit *edtJJLLRXM, *edtJJLLRGX, *edtJJLLRDH, *edtJJLLRDZ, *edtSG, *edtTZ, *edtChuanZhen, *edtCZFenJi, *edtEmail,
        *edtHealthCardNumber, *edtWeiBo, *edtWeiXin, *edtChePai, *edtBankCardCode;
    QComboBox *cbxXZ, *cbxSX, *cbxXX, *cbxPolitics, *cbxEducation;
    QLabel *imgTwoCode;
    QPushButton *btnTwoCode, *btnDelTwoCode;
    // "生活彩照" and "个人简历"
    QLabel *imgPhoto2;
    QPushButton *btnLoadPhoto2, *btnDelPhoto2, *btnPSZP;
    QPlainTextEdit *memJianLi;
    // The search panel
    QPushButton *btn1;  // "清空条件"

    // The picture slots: head photo (Photo1), QR picture (TwoCode), life photo (Photo2).
    PictureSlot slotPhoto1, slotTwoCode, slotPhoto2;

    // The code edit of a pick-list by its field ("secCode" ...) or search box ("edtQSF" ...).
    QLineEdit *codeEdit(const QString &name) const;
    // The search panel's box by its objectName.
    QWidget *searchBox(const QString &name) const;

    void LoadPersonImages();
    void BuildHobbyTabs();
    void LoadPersonHobbies(const QString &typeCode, const QString &typeName);
    // Runs the staff search; false (after the message unless quiet) when it failed.
    bool RunSearch(bool quiet);

public Q_SLOTS:
    void FormCreate() override;
    void FormShow() override;
    void FormFirstShow() override;
    void tvChange();
    void actInsetExecute() override;
    void actEditExecute() override;
    void actDeleteExecute() override;
    void actCancelExecute() override;
    void actSaveExecute() override;
    void actQueryExecute() override;
    void actOKExecute() override;
    void actShenHeExecute() override;
    void actFanShenExecute() override;
    void dsActiveStateChange() override;
    virtual void btn1Click();
    virtual void MainDataAfterScroll();
    virtual void DataGridDBTableView2DblClick();
    virtual void btnBackClick();
    virtual void edtPnlButtonClick();
    virtual void edtZJHMKeyDown();
    virtual void btnSMZJClick();
    virtual void btnLoadPhoto1Click();
    virtual void btnDelPhoto1Click();
    virtual void btnLoadPhoto2Click();
    virtual void btnDelPhoto2Click();
    virtual void btnPSZPClick();
    virtual void btnTwoCodeClick();
    virtual void btnDelTwoCodeClick();
    virtual void N1Click();
    virtual void N2Click();

protected:
    bool FormKeyPress(QKeyEvent *event) override;
    bool DeleteInTransaction(common::DataSet &ds) override;

private:
    struct Picker;
    void MainDataAfterInsert(common::DataSet &ds);
    void MainDataAfterEdit();
    void afterEditEnded();
    void showDetail();
    void beginPhotoEdit();
    bool saveChecks();
    void writeHobbies(const QString &pnl, const QString &oldPnl);
    void choose(const Picker &picker);
    void buildTree();
    void buildSearchPanel();
    void resetSearchPanel(bool opening);
    QVariant searchValue(const QString &box) const;
    void loadPicture(PictureSlot &slot, const QString &title);
    void deletePicture(PictureSlot &slot, const QString &column);
    void tickAll(bool ticked);
    QString chosenSecCode() const;

    common::FieldBinder *m_binder = nullptr;
    common::FieldBinder *m_imgBinder = nullptr;
    bool m_scrollAttached = true;
    bool m_saving = false;
    bool m_wasEditing = false;
    QList<std::shared_ptr<Picker>> m_pickers;
    QHash<QString, QWidget *> m_searchBoxes;
};

} // namespace workstation
