#include "../Schema.h"

namespace db::schema {

// Each subsystem's steps, in the order they were added. A step is never changed once it
// has shipped: later changes are new steps.
void applyShellTables(const StepContext &ctx);
void applyMemberCardTables(const StepContext &ctx);
void applyCardReaderSettings(const StepContext &ctx);
void applyMainWindowMenus(const StepContext &ctx);
void applyAdminDictionaryTables(const StepContext &ctx);

const QList<Step> &steps()
{
    static const QList<Step> list{
        {1, "shell: settings, users and rights, log, shifts, document numbers, report templates", applyShellTables},
        {2, "member cards and their journal", applyMemberCardTables},
        {3, "card readers: reader mode and contactless key per workstation, contact-card code of the club", applyCardReaderSettings},
        {4, "menu rows of the main window's front-desk entries and counter sale", applyMainWindowMenus},
        {13, "administration: general dictionaries, mobile-number prefixes, general information texts", applyAdminDictionaryTables},
    };
    return list;
}

} // namespace db::schema
