#pragma once

#include "gen/GenEllipse.h"

class AppPoly;

// The design model's ellipse: a GenEllipse with non-negative half-axes and its
// transforms.
class AppEllipse : public GenEllipse {
public:
    AppEllipse() = default;
    AppEllipse(const GenPoint& center, int radiusX, int radiusY);

    void SetRadiusX(int radius);
    void SetRadiusY(int radius);

    // The ellipse's polygon turned by angle about the pivot. For 0 and 3600 out is left
    // as it was: a caller that needs the unturned polygon builds it with SetEllipse.
    bool ToPolygon(const GenPoint* pivot, int angle, AppPoly* out) const;
    // Exact quarter turns of the centre, exchanging the half-axes for 900 and 2700.
    bool RotateOrthogonal(const GenPoint* pivot, int angle);
    // Moves the centre of a circle about the pivot; an ellipse cannot turn by any angle.
    bool Rotate(const GenPoint* pivot, int angle);
    bool FlipX(const GenPoint* axis);
    bool FlipY(const GenPoint* axis);
};
