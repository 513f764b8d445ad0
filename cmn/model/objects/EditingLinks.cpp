/*
 * Hands out one set of links, all null until filled.
 */
#include "cmn/model/objects/EditingLinks.h"

namespace model {

EditingLinks& Editing()
{
    static EditingLinks links;
    return links;
}

}  // namespace model
