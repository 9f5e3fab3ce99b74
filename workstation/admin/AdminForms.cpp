#include "AdminForms.h"

namespace workstation {

void registerAdminForms()
{
    // Each window family adds its registration here.
}

} // namespace workstation
