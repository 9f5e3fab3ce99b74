#include "UntHRMain.h"

#include "UntHR_Documents.h"
#include "UntHR_JCZL.h"
#include "UntHR_Person.h"
#include "UntHR_Sec.h"
#include "common/Pub_MsgBox.h"

#include <QLoggingCategory>
#include <QTabWidget>

Q_LOGGING_CATEGORY(lcHRMain, "zur.personnel.hub")

namespace workstation {

THRMain_frm::THRMain_frm(QWidget *owner) : TBaseMdiMain_frm(owner)
{
    setObjectName(QStringLiteral("HRMain_frm"));
    setWindowTitle(QStringLiteral("人事管理"));
    // Closing the module frees it with its tabs; the main window's reference goes with it.
    setAttribute(Qt::WA_DeleteOnClose);

    grpHR = addNavGroup(QStringLiteral("人事管理"));
    grpHR->setObjectName(QStringLiteral("grpHR"));
    int image = 0;
    const auto entry = [this, &image](const char *name, const char *caption, PageFactory create) {
        const int imageIndex = image++;
        QAction *a = addFunction(QString::fromLatin1(name), QString::fromUtf8(caption), imageIndex);
        a->setProperty("category", QStringLiteral("人事管理"));
        connect(a, &QAction::triggered, this, [this, a, create, imageIndex] {
            try {
                OpenPage(create, imageIndex, a->text().trimmed());
            } catch (const std::exception &e) {
                qCWarning(lcHRMain) << "opening" << a->text() << "failed:" << e.what();
                ShowErrorBox(QStringLiteral("打开窗口失败!"));
            }
        });
        addNavItem(grpHR, a);
        return a;
    };
    const auto page = []<class Page>() -> PageFactory { return [] { return static_cast<TBasePage_frm *>(createForm<Page>()); }; };
    actRSDA = entry("actRSDA", "人事档案", page.operator()<THR_Personfrm>());
    actYGQJ = entry("actYGQJ", "员工请假", page.operator()<THR_leavefrm>());
    actYGLZ = entry("actYGLZ", "员工离职", page.operator()<THR_dimissfrm>());
    actYGJC = entry("actYGJC", "员工奖惩", page.operator()<THR_repufrm>());
    actRSYD = entry("actRSYD", "人事异动", page.operator()<THR_perchfrm>());
    actBMZL = entry("actBMZL", "部门资料", page.operator()<THR_Secfrm>());
    actRSZD = entry("actRSZD", "人事字典", page.operator()<THR_JCZLfrm>());

    // A click on its header closes the hub.
    grpClose = addNavCommandGroup(QStringLiteral("关闭"), [this] { grpCloseClick(); });
    grpClose->setObjectName(QStringLiteral("grpClose"));
}

void THRMain_frm::FormShow()
{
    TBaseMdiMain_frm::FormShow(); // each action visible exactly when the user may open it
    // "人事管理" shows when one of its actions does; "关闭" always.
    hideEmptyNavGroups();
}

void THRMain_frm::grpCloseClick()
{
    close();
}

} // namespace workstation
