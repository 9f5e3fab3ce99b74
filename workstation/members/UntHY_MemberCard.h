#pragma once

#include "MemberCodes.h"
#include "database/members/PhotoRows.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace common {
class DataSet;
class FieldBinder;
}

namespace devices {
class FingerprintEngine;
}

namespace workstation {

class TBase_frm;

// The card panel of the member registers: one card of a kind (MemberType "1" to "4") with its
// holder's details, hobbies, pictures and fingerprints, over the register's card data set
// (HY_MemberView rows, written to HY_Member). The register decides when a card is added,
// edited, saved or cancelled; the panel's pick-lists, picture buttons and enrolment work only
// while the card is being added or edited. In read-only mode (the member detail view) it only
// shows.
class THY_MemberCardPanel : public QWidget {
    Q_OBJECT
public:
    THY_MemberCardPanel(TBase_frm *form, QString memberType, const QString &title, bool readOnly,
                        QWidget *parent = nullptr);
    ~THY_MemberCardPanel() override;

    const QString &memberType() const { return m_memberType; }
    // The counters and fees of a kind on the basic tab (the detail view learns the kind from
    // the card it shows): none for "1", the fees for "3", counts or minutes and fees else.
    void setMemberType(const QString &memberType);
    bool isReadOnlyMode() const { return m_readOnly; }

    // Binds the boxes to the card data set (once its fields are known).
    void bind(common::DataSet *cards);
    common::DataSet *cards() const { return m_cards; }
    // The lists of the two drop-down boxes: document types and ethnic groups.
    void loadLists();

    // The head row: "返回" (not read-only), the title and "登记日期:", "登记用户:" of the card.
    QWidget *pnlHead;
    QPushButton *btnBack;
    QLabel *lblTitle, *lblCreateDateTime, *lblCreateUser;
    QTabWidget *pgcCard;  // "基本信息", "详细信息", "生活彩照", "指纹登记" (not read-only), "家庭成员" (time period)
    QWidget *tsBase, *tsDetail, *tsLife, *tsFinger;
    QWidget *tsFamily = nullptr;

    // The counters and fees of the other kinds: "卡余次"/"卡余时", "本期会费", "充值次数"/"充值分钟",
    // "消费次数"/"消费分钟", "累计会费".
    QWidget *GJiCi;
    QLabel *lblCardTime, *lblCardShipFree, *lblCZTimeTotal, *lblXFTimeTotal, *lblShipFreeTotal;

    // Family photos of a time-period card (slot 1 top left to 4 bottom right), camera only.
    QLabel *imgSub[4] = {};
    QPushButton *btnSubPZ[4] = {}, *btnSubDel[4] = {};

    // The boxes by the field they show ("MemberName" is edtMember, "IDNumber" edtZJHM,
    // "HJAddress" edtAddress; every other box is "edt" + field).
    QLineEdit *box(const QString &field) const { return m_boxes.value(field.toLower()); }
    QComboBox *list(const QString &field) const { return m_lists.value(field.toLower()); }
    QLineEdit *edtMember, *edtZJHM, *edtAddress, *edtChipCode, *edtCardCode, *edtMobile, *edtCardTypeCode;
    // The password box: never shows the stored password; what is typed becomes the new one.
    QLineEdit *edtCardPwd;
    QComboBox *cbxCertificate, *cbxMinZu;
    QDateEdit *dtpBirthday, *dtpFkDate;
    QCheckBox *ckOverdraft;
    QPushButton *btnWriteCard;

    // Hobbies: one tab per hobby type, 4 columns of ticks.
    QTabWidget *pgcHobby;
    QMenu *pmHobby;
    QAction *N1, *N2;  // "全选", "全不选"

    // Pictures.
    QLabel *imgKeRen, *imgTwoCode, *imgSHCZ;
    QPushButton *btnLoadPhoto1, *btnDelPhoto1, *btnSFZPZ, *btnSMZJ, *btnLoadPhoto2, *btnDelPhoto2, *btnPSZP,
        *btnTwoCode, *btnDelTwoCode;

    // Fingerprints.
    QButtonGroup *EdtZhiWenType;   // "指纹一" (0), "指纹二" (1)
    QRadioButton *rbZhiWen1, *rbZhiWen2;
    QPushButton *btnZWAdd;         // "登记指纹"
    QPushButton *btnShape1, *btnShape2;
    QGroupBox *grpZhiYin;          // "指印区"
    QLabel *imgZw1, *imgZw2;
    QGroupBox *grp1, *grp2;        // "采集区一", "采集区二"
    QLabel *pnlZW1, *pnlZW2;
    int CaptureStage = 0;          // 0 none, 1 waiting for the first press, 2 for the second

    // ---- hobbies ----
    // Rebuilds the hobby tabs with the ticks of a card ("" or a card being started: none).
    void BuildHobbyTabs(const QString &cardCode);
    // A hobby of a type's tab: its code, its name, and whether the card has it.
    struct Hobby {
        QString code, name;
        bool ticked = false;
    };
    void LoadMemberHobbies(const QString &typeCode, const QString &typeName, const QList<Hobby> &hobbies);
    // The ticked hobbies: type code and hobby code.
    QList<std::pair<QString, QString>> tickedHobbies() const;

    // ---- pictures ----
    // Shows the pictures of a card's photo row and forgets the pictures chosen since; false
    // when the card has no photo row. The read-only panel shows no fingerprint images.
    bool LoadMemberImages(const QString &cardCode);
    // The pictures chosen or removed since they were loaded, for the photo row the save
    // writes (db::members::saveCardDetails); a picture file that cannot be read raises
    // db::QueryError.
    QList<db::members::PictureChange> pictureChanges() const;
    // The pictures chosen and the finger templates enrolled since the card was loaded are
    // stored (or dropped): the picture files go, the templates are forgotten.
    void releasePendingPictures();
    // Whether a picture column has a change waiting for the save.
    bool hasPendingPicture(const QString &column) const;

    // ---- fingerprints ----
    // Starts the engine when fingerprints are switched on ("200120" "1" or "2").
    void StartFingerprint(const QString &setting, devices::FingerprintEngine *engine);
    void ClearFingerprintAreas();
    // The finger templates enrolled since the card was loaded, which the save writes into its
    // card row. The list of cards does not carry the templates: at several kilobytes a card
    // they would make a large club's list slow to open.
    const QHash<QString, QString> &fingerTemplates() const { return m_templates; }
    static void DrawPanelCross(QLabel *panel);

public Q_SLOTS:
    void N1Click();
    void N2Click();
    virtual void btnLoadPhoto1Click();
    virtual void btnDelPhoto1Click();
    virtual void btnSFZPZClick();
    virtual void btnLoadPhoto2Click();
    virtual void btnDelPhoto2Click();
    virtual void btnPSZPClick();
    virtual void btnTwoCodeClick();
    virtual void btnDelTwoCodeClick();
    // Family photos: take one with the camera's large layout, or delete it (while editing).
    void btnSubPZ1Click();
    void btnSubPZ2Click();
    void btnSubPZ3Click();
    void btnSubPZ4Click();
    void btnSubDel1Click();
    void btnSubDel2Click();
    void btnSubDel3Click();
    void btnSubDel4Click();
    virtual void btnZWAddClick();
    virtual void EdtZhiWenTypeClick();
    virtual void ZKFpEngFeatureInfo(int quality);
    virtual void ZKFpEngImageReceived();
    virtual void ZKFpEngEnroll(bool result, const QString &templateText);
    // Puts a picture file into the identity photo (the identity-card scan's photo).
    void takeIdentityPhoto(const QString &file);

Q_SIGNALS:
    // The card should be put into edit (an enrolment finished while browsing).
    void editRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Picture;
    bool editing() const;
    void setCardValue(const QString &field, const QVariant &value);
    QLineEdit *addBox(QWidget *page, const QString &field, const char *name = nullptr);
    void pickInto(const QString &codeField, const QString &nameField, const members::PickList &list,
                  const QString &filterField = QString());
    void pickIntroducer();
    Picture *picture(const QString &column) const;
    void loadPictureFile(const QString &column, const QString &title);
    void takePhoto(const QString &column, const QString &mode);
    void buildFamilyTab();
    void clearPicture(const QString &column);
    void drawPress(QLabel *panel);
    void updateEnabled();
    void writeHint(QLabel *panel);

    TBase_frm *m_form;
    QString m_memberType;
    bool m_readOnly;
    QPointer<common::DataSet> m_cards;
    common::FieldBinder *m_binder = nullptr;
    QHash<QString, QLineEdit *> m_boxes;   // lower-case field -> box
    QHash<QString, QComboBox *> m_lists;
    std::vector<std::unique_ptr<Picture>> m_pictures;
    QHash<QString, QString> m_templates;   // "ZhiWen1"/"ZhiWen2" -> enrolled template
    QPointer<devices::FingerprintEngine> m_engine;
    QString m_fingerSetting;
};

} // namespace workstation
