#pragma once

#include "cmn/model/objects/ActiveContext.h"

// The entries that the context menus of lines and arcs share, by string id.
namespace model::menus {

inline constexpr MenuItem kHead[] = {
    {2163, MenuTarget::kCommandHandler}, {2164, MenuTarget::kCommandHandler}, {2040, MenuTarget::kCommandHandler},
    {2165, MenuTarget::kCommandHandler}, {2039, MenuTarget::kCommandHandler}, {2043, MenuTarget::kCommandHandler},
    {2042, MenuTarget::kCommandHandler}, {2041, MenuTarget::kCommandHandler}, {2044, MenuTarget::kSelectToolFirst},
    {2045, MenuTarget::kSelectToolSecond}, {2196, MenuTarget::kCommandHandler}, {2197, MenuTarget::kCommandHandler},
};
// When every selected object has a layer.
inline constexpr MenuItem kLayerItems[] = {{2198, MenuTarget::kCommandHandler},
                                           {2199, MenuTarget::kCommandHandler}};
inline constexpr MenuItem kRouteItems[] = {{17869, MenuTarget::kCommandHandler},
                                           {17870, MenuTarget::kCommandHandler}};
inline constexpr MenuItem kProperties = {2046, MenuTarget::kCommandHandler};

}  // namespace model::menus
