/*
 * Builds the one shared context on first use, all slots null.
 */
#include "cmn/model/ActiveContext.h"

namespace model {

ActiveContext& Active()
{
    static ActiveContext context;
    return context;
}

}  // namespace model
