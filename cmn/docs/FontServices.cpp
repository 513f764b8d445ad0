#include "cmn/docs/FontServices.h"

namespace docs {

FontServices& GetFontServices()
{
    static FontServices services;
    return services;
}

}  // namespace docs
