#include "AdminForms.h"

#include "UntSys_JiChuZL.h"

namespace workstation {

void registerAdminForms()
{
    // Each window family adds its registration here.
    registerDictionaryForms();
}

} // namespace workstation
