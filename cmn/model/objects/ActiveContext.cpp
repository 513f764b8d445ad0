#include "cmn/model/objects/ActiveContext.h"

namespace model {

ActiveContext& Active()
{
    static ActiveContext context;
    return context;
}

}  // namespace model
