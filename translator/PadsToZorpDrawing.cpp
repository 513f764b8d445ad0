// Lines, arcs and point outlines shared by the pattern and board writers, and the
// drawing items, texts and pours of the board's layers.
#include "translator/PadsToZorpTranslator.h"

#include "translator/PADSUtils.h"

#include <cmath>
#include <numbers>

namespace {

// Turns drawing pieces, texts, pours and routed lines into text blocks for the board's layers.
// WriteDrawingItem and WritePour choose a block by the kind of item, open it and hand each piece
// to a piece writer, which asks PieceUsable first, adds the position of the owning drawing and
// writes points, lines or arcs. Routed lines take a shorter path: PutLineText and EndLineText
// build one line in the shared string m_lineText, reusing the last point, width and net reference.
// Angles are held in tenths of a degree, 3600 to a turn, and are converted only when written or
// passed to sine and cosine.
constexpr double kRadiansPerTenth = std::numbers::pi / 1800.0;

// A small negative value such as -0.04 rounds to "-0.0"; it is written as "0.0" so that no signed
// zero reaches the output.
std::string OneDecimal(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    std::string text = buffer;
    return text == "-0.0" ? "0.0" : text;
}

// The piece kinds whose two corners span a circle instead of tracing an outline. WritePolygon
// sends these to WritePieceCircle; a kind missing here would have its two corners written as
// polygon points.
bool IsCircleLike(uint8_t kind)
{
    return kind == PadsPiece::Circle || kind == PadsPiece::BrdCir || kind == PadsPiece::CopCir ||
           kind == PadsPiece::CopCco || kind == PadsPiece::CirCur || kind == PadsPiece::KptCir;
}

// The drawing that owns the piece, or null when the owner is absent or of another type. Callers
// then use an offset of 0, and WritePieceOutline also writes no net.
const TPadsAbstractComplexPolygon* Drawing(const TPadsAbstractPolygon& piece)
{
    return dynamic_cast<const TPadsAbstractComplexPolygon*>(piece.Owner);
}

// Expects a type already in upper case, as the callers make it with Upper. They pass an empty
// string for a piece that is not a TPadsPourPolygon, which matches neither this test nor the
// cut-out test.
bool IsPourPolygonType(const std::string& upperType)
{
    return upperType == "POLY" || upperType == "SEG" || upperType == "CIRCLE";
}

bool IsPourCutOutType(const std::string& upperType)
{
    return upperType == "CUTOUT" || upperType == "CIRCUT";
}

}  // namespace

// The quoted net reference: the name that NetName has for the net or, when that is empty, the
// validated form of the name given. The result is therefore ready to stand in the output without
// further quoting.
std::string TPadsToZorpTranslator::NetNameForm(const std::string& net)
{
    std::string name = NetName(net);
    return Quoted(name.empty() ? ValidateName(net) : name);
}

// Remembers the reference of the last net, because routed lines and vias come net by net. The
// answer refers to a member that a later call may overwrite, so use it before asking for another
// net.
const std::string& TPadsToZorpTranslator::RoutedNetForm(std::string_view net)
{
    // m_formKept guards the start, when m_form holds nothing yet and a comparison with m_formNet
    // alone could give a false match.
    if (m_formKept && net == m_formNet)
        return m_form;
    // On failure WrittenNetForm leaves m_form untouched, so the kept pair of net and form stays
    // valid; the fallback goes to m_otherForm for the same reason.
    if (!WrittenNetForm(net, m_form)) {
        // Validated each time, so that a name it changes is reported as often as before.
        m_otherForm = NetNameForm(std::string(net));
        return m_otherForm;
    }
    m_formNet = net;
    m_formKept = true;
    return m_form;
}

// Answers false, with `form` unchanged, when NetName gives an empty name. RoutedNetForm and the
// table of signal forms in WriteMultiLayer both fall back to another way of naming the net in that
// case.
bool TPadsToZorpTranslator::WrittenNetForm(std::string_view net, std::string& form) const
{
    const std::string& name = NetName(net);
    if (name.empty())
        return false;
    form = Quoted(name);
    return true;
}

// A piece must have both the corners its writer needs and those it announces. With 2 needed, 5
// announced and 4 read, it is reported as "4 of 5" and refused; more corners than announced are
// accepted. Writers that pass 0 still refuse a piece cut short, but let an empty one through when
// it announces none.
bool TPadsToZorpTranslator::PieceUsable(const TPadsAbstractPolygon& piece, int neededCorners)
{
    int announced = piece.Corners;
    // A pour polygon also carries separate corner and arc counts; the larger of their sum and
    // Corners is what must have been read.
    if (const auto* pourPolygon = dynamic_cast<const TPadsPourPolygon*>(&piece))
        announced = std::max(announced, pourPolygon->CornerCount + pourPolygon->ArcCount);
    const int have = piece.Primitives.Count();
    if (have >= neededCorners && have >= announced)
        return true;
    Report("Drawing piece with " + std::to_string(have) + " of " + std::to_string(std::max(neededCorners, announced)) +
               " corner(s) discarded.",
           4, 1);
    return false;
}

// ---------------------------------------------------------------------------------
// Shared line writers

void TPadsToZorpTranslator::WriteLine(std::string_view netName, bool offsetByOrigin, double x1, double y1, double x2,
                                      double y2, double width)
{
    // The net is looked up only after the line is known to be kept, so a dropped line causes no
    // name validation or report. Between the two calls m_lineText holds half a line, and nothing
    // in between may build text in it.
    if (PutLineText(offsetByOrigin, x1, y1, x2, y2, width))
        EndLineText(netName.empty() ? std::string_view() : std::string_view(RoutedNetForm(netName)));
}

// Takes a reference already quoted, as WrittenNetForm makes it, and writes it as it stands; a
// plain net name would reach the output without quotes. An empty form leaves the net out.
void TPadsToZorpTranslator::WriteNetLine(std::string_view netForm, bool offsetByOrigin, double x1, double y1,
                                         double x2, double y2, double width)
{
    if (PutLineText(offsetByOrigin, x1, y1, x2, y2, width))
        EndLineText(netForm);
}

// Builds the line up to its width in m_lineText and answers true when EndLineText is to finish it.
// After false the string may hold a partial line that must not be written.
bool TPadsToZorpTranslator::PutLineText(bool offsetByOrigin, double x1, double y1, double x2, double y2, double width)
{
    if (IsZeroLength(x1, y1, x2, y2))
        return false;
    // Shifting comes before formatting, so the points are formatted without an offset and the kept
    // point is compared by the coordinates actually written, whether or not the line was offset.
    if (offsetByOrigin) {
        ShiftByOrigin(x1, y1);
        ShiftByOrigin(x2, y2);
    }
    // Put together in one reused string: this is written once per route segment.
    std::string& text = m_lineText;
    text.assign("(LINE ");
    const std::size_t first = text.size();
    // Route segments often continue from the end of the previous one, so the second point of the
    // last line usually serves as the first point of this one.
    if (m_lastPoint.Holds(*this, {x1, y1}))
        text += m_lastPoint.Text;
    else
        AppendPoint(text, false, x1, y1);
    const std::size_t firstLength = text.size() - first;
    text += ' ';
    const std::size_t second = text.size();
    AppendPoint(text, false, x2, y2);
    m_lastPoint.Keep(*this, {x2, y2}, std::string_view(text).substr(second));
    // Two ends may differ in value and still come out as the same text once rounded. Such a line
    // would have no length in the output, so it is dropped here, before the width is added to the
    // text being compared.
    if (text.compare(second, std::string::npos, text, first, firstLength) == 0)
        return false;
    text += " (WIDTH ";
    if (m_lastWidth.Holds(*this, {width})) {
        text += m_lastWidth.Text;
    } else {
        const std::size_t at = text.size();
        AppendValue(text, false, width);
        m_lastWidth.Keep(*this, {width}, std::string_view(text).substr(at));
    }
    text += ')';
    return true;
}

void TPadsToZorpTranslator::EndLineText(std::string_view netForm)
{
    std::string& text = m_lineText;
    if (!netForm.empty()) {
        text += "(NETNAMEREF ";
        text += netForm;
        text += ')';
    }
    text += ')';
    Line(text);
}

// Writes an arc with a positive sweep and, when both pointers are given, hands back where the
// original sweep ended. The end point is not shifted by the origin, and it is set even when a
// negligible radius keeps the arc from being written.
void TPadsToZorpTranslator::WriteArc(const std::string& netName, bool offsetByOrigin, double cx, double cy,
                                     double radius, double startAngle, double sweepAngle, double width, double* endX,
                                     double* endY)
{
    // Taken before the arc is turned round, so that the end stays the caller's end. A start of 300
    // with a sweep of -900 ends at -600, and is written as a start of 3000 with a sweep of 900.
    const double endAngle = startAngle + sweepAngle;
    if (sweepAngle < 0) {
        startAngle += sweepAngle;
        sweepAngle = -sweepAngle;
    }
    if (startAngle < 0)
        startAngle += 3600;
    if (!IsNegligible(radius)) {
        const std::string net = netName.empty() ? std::string() : "(NETNAMEREF " + NetNameForm(netName) + ")";
        Line("(ARC " + FormatPoint(offsetByOrigin, cx, cy) + " (RADIUS " + FormatValue(false, radius) +
             ") (STARTANGLE " + FormatTenthsAngle(startAngle) + ") (SWEEPANGLE " + FormatTenthsAngle(sweepAngle) +
             ") (WIDTH " + FormatValue(false, width) + ")" + net + ")");
    }
    if (endX && endY) {
        *endX = cx + radius * std::cos(endAngle * kRadiansPerTenth);
        *endY = cy + radius * std::sin(endAngle * kRadiansPerTenth);
    }
}

// Writes 25 points, 15 degrees apart; the last, at 360 degrees, falls on the first and closes the
// outline.
void TPadsToZorpTranslator::WriteCirclePoints(bool offsetByOrigin, double cx, double cy, double radius)
{
    for (int k = 0; k <= 24; ++k) {
        const double angle = k * 150 * kRadiansPerTenth;
        Line(FormatPoint(offsetByOrigin, cx + radius * std::cos(angle), cy + radius * std::sin(angle)));
    }
}

// The two corners are taken as opposite ends of the circle: (0, 50) and (100, 50) give the centre
// (50, 50) and half spans of 50 and 0, from which the radius is chosen.
void TPadsToZorpTranslator::WritePieceCircle(const TPadsAbstractPolygon& piece)
{
    if (!PieceUsable(piece, 2))
        return;
    const TPadsLinePrimitive& c0 = *piece.Primitive(0);
    const TPadsLinePrimitive& c1 = *piece.Primitive(1);
    const TPadsAbstractComplexPolygon* drawing = Drawing(piece);
    const double dx = drawing ? drawing->X : 0;
    const double dy = drawing ? drawing->Y : 0;
    const double radius = MaxFloat(std::fabs(c0.X - c1.X) / 2, std::fabs(c0.Y - c1.Y) / 2);
    WriteCirclePoints(true, (c0.X + c1.X) / 2 + dx, (c0.Y + c1.Y) / 2 + dy, radius);
}

// Approximates an arc by points: the start, the multiples of the step inside the sweep, then the
// end. For a negligible radius it writes nothing and leaves endX and endY as the caller set them.
void TPadsToZorpTranslator::WriteArcPoints(bool omitEndPoint, bool offsetByOrigin, double cx, double cy, double radius,
                                           double startAngle, double sweepAngle, double* endX, double* endY)
{
    if (IsNegligible(radius))
        return;
    // Steps of 15 degrees, or 5 for a radius above 1000 mils. At 1000 mils a 15 degree chord
    // strays about 8.6 mils from the arc, a 5 degree chord about 1 mil.
    const double step = ConvertUnits(radius, OutputUnit, PadsUnits::Mils) > 1000 ? 50 : 150;
    while (startAngle < 0)
        startAngle += 3600;
    // The points between lie on multiples of the step, not at distances from the start. A start of
    // 100 with a sweep of 300 and a step of 150 gives index 1 and two steps: 100, 150, 300, then
    // the end at 400. Counting only whole steps keeps these points from passing the end.
    const long firstIndex = static_cast<long>(std::floor(startAngle / step)) + (sweepAngle > 0 ? 1 : 0);
    const long steps = static_cast<long>(std::floor(std::fabs(sweepAngle) / step));
    auto pointAt = [&](double tenths, double& x, double& y) {
        x = cx + radius * std::cos(tenths * kRadiansPerTenth);
        y = cy + radius * std::sin(tenths * kRadiansPerTenth);
    };
    double prevX, prevY;
    pointAt(startAngle, prevX, prevY);
    Line(FormatPoint(offsetByOrigin, prevX, prevY));
    for (long k = 0; k < steps; ++k) {
        const long index = sweepAngle > 0 ? firstIndex + k : firstIndex - k;
        double x, y;
        pointAt(static_cast<double>(index) * step, x, y);
        // A backward sweep that starts on a multiple of the step meets its own start first: 450
        // with a sweep of -300 begins at index 3, which is 450 again.
        if (IsZeroLength(prevX, prevY, x, y))
            continue;
        Line(FormatPoint(offsetByOrigin, x, y));
        prevX = x, prevY = y;
    }
    double lastX, lastY;
    pointAt(startAngle + sweepAngle, lastX, lastY);
    // omitEndPoint suppresses only the written point; the end is still handed back below.
    if (!omitEndPoint && !IsZeroLength(prevX, prevY, lastX, lastY))
        Line(FormatPoint(offsetByOrigin, lastX, lastY));
    if (endX && endY)
        *endX = lastX, *endY = lastY;
}

// ---------------------------------------------------------------------------------
// Drawing items

void TPadsToZorpTranslator::WriteDrawingItem(const TPADSLine& item)
{
    switch (item.LineKind) {
    case PadsLineKind::Lines:
        for (const TPadsAbstractPolygon* piece : item.Pieces) {
            if (piece->PieceKind == PadsPiece::Open || piece->PieceKind == PadsPiece::Closed)
                WritePieceOutline(*piece);
            else if (piece->PieceKind == PadsPiece::Circle)
                WriteCircle(*piece);
        }
        for (TPadsText* text : item.Texts)
            WriteItemText(*text, item.X, item.Y);
        return;
    case PadsLineKind::Board:
        for (const TPadsAbstractPolygon* piece : item.Pieces) {
            if (piece->PieceKind == PadsPiece::Closed)
                WritePieceOutline(*piece);
            else if (piece->PieceKind == PadsPiece::Circle)
                WriteCircle(*piece);
            else if (piece->PieceKind == PadsPiece::BrdCls || piece->PieceKind == PadsPiece::BrdCir)
                WriteBoardCutOut(*piece);
        }
        return;
    case PadsLineKind::Copper: {
        const TPadsAbstractPolygon* first = item.Piece(0);
        // The first piece decides for the whole item: with a closed or round one all pieces go
        // into a single polygon, otherwise only the open pieces are written, as separate lines and
        // arcs.
        if (first && (first->PieceKind == PadsPiece::CopCls || first->PieceKind == PadsPiece::CopCir)) {
            WritePolygon(item, true);
            return;
        }
        for (const TPadsAbstractPolygon* piece : item.Pieces) {
            if (piece->PieceKind == PadsPiece::CopOpn)
                WritePieceOutline(*piece);
        }
        return;
    }
    case PadsLineKind::CopCut:
        WriteRestrictedPolygon(item, "polyCutOut");
        return;
    case PadsLineKind::CopPour:
        WriteCopperPourItem(item);
        return;
    case PadsLineKind::Keepout:
        WriteRestrictedPolygon(item, "polyKeepOut");
        return;
    case PadsLineKind::Dimension:
        WriteDimension(item);
        return;
    default:
        return;
    }
}

// Joins each corner to the next with the width of the corner it starts from. No closing line is
// added, so an outline closes only when its last corner repeats the first.
void TPadsToZorpTranslator::WritePieceOutline(const TPadsAbstractPolygon& piece)
{
    if (!PieceUsable(piece, 0))
        return;
    const TPadsAbstractComplexPolygon* drawing = Drawing(piece);
    const double ox = drawing ? drawing->X : 0;
    const double oy = drawing ? drawing->Y : 0;
    const std::string net =
        (drawing && !drawing->SignalName.empty()) ? " (netNameRef " + NetNameForm(drawing->SignalName) + ")" : "";
    // A last arc corner has no corner after it to end at; it is not written.
    for (int i = 0; i + 1 < piece.Primitives.Count(); ++i) {
        const TPadsLinePrimitive& p = *piece.Primitive(i);
        const TPadsLinePrimitive& q = *piece.Primitive(i + 1);
        const std::string width = "(width " + FormatValue(false, p.LineWidth()) + ")";
        if (p.PrimitiveKind == 0) {
            Line("(line " + FormatPoint(true, p.X + ox, p.Y + oy) + " " + FormatPoint(true, q.X + ox, q.Y + oy) + " " +
                 width + net + ")");
            continue;
        }
        // Unlike WriteArc, this turns a backward sweep round without touching the end point, which
        // is not needed here. The division by ten below turns tenths into degrees: 3000 is written
        // as 300.0.
        double start = p.StartAngle, sweep = p.SweepAngle;
        if (sweep < 0) {
            start += sweep;
            if (start < 0)
                start += 3600;
            sweep = -sweep;
        }
        // An arc corner gives its circle as a bounding box: a box from (0, 0) to (200, 200) means
        // the centre (100, 100) and the radius 100.
        const double cx = (p.BoxX1 + p.BoxX2) / 2 + ox;
        const double cy = (p.BoxY1 + p.BoxY2) / 2 + oy;
        Line("(arc " + FormatPoint(true, cx, cy) + " (radius " + FormatValue(false, (p.BoxX2 - p.BoxX1) / 2) +
             ") (startAngle " + OneDecimal(start / 10) + ") (sweepAngle " + OneDecimal(sweep / 10) + ") " + width +
             net + ")");
    }
}

// Writes a real arc of 360 degrees, where WritePieceCircle writes points for use inside a polygon.
// The width comes from the first corner.
void TPadsToZorpTranslator::WriteCircle(const TPadsAbstractPolygon& piece)
{
    if (!PieceUsable(piece, 2))
        return;
    const TPadsAbstractComplexPolygon* drawing = Drawing(piece);
    const double ox = drawing ? drawing->X : 0;
    const double oy = drawing ? drawing->Y : 0;
    const TPadsLinePrimitive& a = *piece.Primitive(0);
    const TPadsLinePrimitive& b = *piece.Primitive(1);
    const double radius = MaxFloat(std::fabs(a.X - b.X), std::fabs(a.Y - b.Y)) / 2;
    Line("(arc " + FormatPoint(true, (a.X + b.X) / 2 + ox, (a.Y + b.Y) / 2 + oy) + " (radius " +
         FormatValue(false, radius) + ") (startAngle 0.0) (sweepAngle 360.0) (width " +
         FormatValue(false, a.LineWidth()) + "))");
}

void TPadsToZorpTranslator::WriteBoardCutOut(const TPadsAbstractPolygon& piece)
{
    Open("(polyCutOut");
    Open("(pcbPoly");
    if (piece.PieceKind == PadsPiece::BrdCir)
        WritePieceCircle(piece);
    else
        WritePolygonPoints(piece, true);
    Close();
    Close();
}

// Puts the points of all pieces into one pcbPoly, in piece order. `arcsByBox` goes on to
// WritePolygonPoints and tells how arc corners give their circle.
void TPadsToZorpTranslator::WritePolygon(const TPadsAbstractComplexPolygon& item, bool arcsByBox)
{
    if (item.Pieces.Empty())
        return;
    Open("(pcbPoly");
    for (const TPadsAbstractPolygon* piece : item.Pieces) {
        if (IsCircleLike(piece->PieceKind))
            WritePieceCircle(*piece);
        else
            WritePolygonPoints(*piece, arcsByBox);
    }
    if (!item.SignalName.empty())
        Line("(netNameRef " + NetNameForm(item.SignalName) + ")");
    Close();
}

// Arc corners come in two forms. With `arcsByBox` the circle is that of the corner's box; without
// it, as for pours, the corner itself is the centre and the radius is the distance to a
// neighbouring straight corner.
void TPadsToZorpTranslator::WritePolygonPoints(const TPadsAbstractPolygon& piece, bool arcsByBox)
{
    if (!PieceUsable(piece, 0))
        return;
    const TPadsAbstractComplexPolygon* drawing = Drawing(piece);
    const double ox = drawing ? drawing->X : 0;
    const double oy = drawing ? drawing->Y : 0;
    const int count = piece.Primitives.Count();
    for (int i = 0; i < count; ++i) {
        const TPadsLinePrimitive& corner = *piece.Primitive(i);
        if (corner.PrimitiveKind == 0) {
            // The last straight corner is left out because the polygon closes by itself: a
            // rectangle given as five corners, the fifth repeating the first, is written as four
            // points.
            if (i + 1 < count)
                Line(FormatPoint(true, corner.X + ox, corner.Y + oy));
            continue;
        }
        double cx, cy, radius = 0;
        if (arcsByBox) {
            radius = (corner.BoxX2 - corner.BoxX1) / 2;
            cx = corner.BoxX1 + radius + ox;
            cy = corner.BoxY1 + radius + oy;
        } else {
            cx = corner.X + ox;
            cy = corner.Y + oy;
            // At the ends of the list this asks for positions -1 and `count` and relies on a null
            // answer. The previous corner is preferred; when neither neighbour is a straight
            // corner the radius stays 0 and the arc is discarded below.
            const TPadsLinePrimitive* previous = piece.Primitive(i - 1);
            const TPadsLinePrimitive* next = piece.Primitive(i + 1);
            if (previous && previous->PrimitiveKind == 0)
                radius = DistanceBetween(corner.X, corner.Y, previous->X, previous->Y);
            else if (next && next->PrimitiveKind == 0)
                radius = DistanceBetween(corner.X, corner.Y, next->X, next->Y);
        }
        if (IsNegligible(radius)) {
            Report("Arc primitive discarded from polygon.", 4, 1);
            continue;
        }
        WriteArcPoints(false, true, cx, cy, radius, corner.StartAngle, corner.SweepAngle);
        Report("Polygon arc converted to line segments.", 4, 1);
    }
}

void TPadsToZorpTranslator::WriteRestrictedPolygon(const TPADSLine& item, const char* keyword)
{
    Open(std::string("(") + keyword);
    WritePolygon(item, true);
    Close();
}

void TPadsToZorpTranslator::WriteDimension(const TPADSLine& item)
{
    Report("Pads dimension converted to composite lines / arcs / text.", 4, 1);
    for (const TPadsAbstractPolygon* piece : item.Pieces)
        WritePieceOutline(*piece);
    for (TPadsText* text : item.Texts)
        WriteItemText(*text, item.X, item.Y);
}

// The texts of an item are placed relative to it, while WriteText writes board positions. The text
// is moved for the call and moved back by the destructor, even when writing throws; otherwise a
// second writing would shift it twice.
void TPadsToZorpTranslator::WriteItemText(TPadsText& text, double dx, double dy)
{
    struct Shift {
        TPadsText& Text;
        double DX, DY;
        ~Shift()
        {
            Text.X -= DX;
            Text.Y -= DY;
        }
    };
    text.X += dx;
    text.Y += dy;
    const Shift restore{text, dx, dy};
    WriteText(text);
}

// The rotation is written as it stands, without the division by ten that arc angles need.
void TPadsToZorpTranslator::WriteText(const TPadsText& text)
{
    Line("(text " + FormatPoint(true, text.X, text.Y) + " " + Quoted(ValidateText(text.Text)) + " (textStyleRef " +
         Quoted(text.Name) + ") (rotation " + OneDecimal(text.Rotation) + " ) (isFlipped " +
         (text.Mirrored ? "True" : "False") + ") (justify " + JustificationName(text.Justification) + "))");
}

// ---------------------------------------------------------------------------------
// Pours

void TPadsToZorpTranslator::WritePour(const TPadsPour& pour)
{
    const TPadsAbstractPolygon* first = pour.Piece(0);
    const TPadsLayer* layer = first ? FileStructure.GetLayer(first->Layer) : nullptr;
    if (layer && !layer->Plane.empty() && layer->Plane != "NONE" && layer->Plane != "MIXED")
        WritePourAsPlane(pour);
    else {
        WritePourCutOuts(pour);
        WritePourAsCopperPour(pour);
    }
}

void TPadsToZorpTranslator::WritePourCutOuts(const TPadsPour& pour)
{
    for (const TPadsAbstractPolygon* piece : pour.Pieces) {
        const auto* polygon = dynamic_cast<const TPadsPourPolygon*>(piece);
        const std::string type = polygon ? Upper(polygon->PourPieceType) : std::string();
        if (!IsPourCutOutType(type))
            continue;
        Open("(polyCutout");
        Open("(pcbPoly");
        if (type == "CIRCUT")
            WritePieceCircle(*piece);
        else
            WritePolygonPoints(*piece, false);
        Close();
        Close();
    }
}

// Writes the settings inside a copperPour95 block that the caller has opened. Hatch angle 0 gives
// Hatch90Pour and any other angle Hatch45Pour; backoff, smoothness, thermals and island removal
// are fixed values, not read from the design.
void TPadsToZorpTranslator::WritePourSettings(const std::string& signalName, double width)
{
    Line(std::string("(pourType Hatch") + (FileStructure.HatchAngle == 0 ? "90" : "45") + "Pour)");
    if (!signalName.empty())
        Line("(netNameRef " + NetNameForm(signalName) + ")");
    Line("(width " + FormatValue(false, width) + ")");
    Line("(pourSpacing " + FormatValue(false, FileStructure.HatchGrid) + ")");
    Line("(pourBackoff 12.0mil)");
    Line("(useDesignRules True)");
    Line("(pourSmoothness 1)");
    Line("(thermalType Therm45)");
    Line("(thermalWidth 15.0mil)");
    Line("(thermalSpokes 4)");
    Line("(islandRemoval (area 4.064e+006))");
}

// Only the first polygon piece becomes a pour; the return ends the search, and further polygon
// pieces of the same pour are not written.
void TPadsToZorpTranslator::WritePourAsCopperPour(const TPadsPour& pour)
{
    for (const TPadsAbstractPolygon* piece : pour.Pieces) {
        const auto* polygon = dynamic_cast<const TPadsPourPolygon*>(piece);
        const std::string type = polygon ? Upper(polygon->PourPieceType) : std::string();
        if (!IsPourPolygonType(type))
            continue;
        Open("(copperPour95");
        WritePourSettings(pour.SignalName, piece->Width);
        Open("(pcbPoly");
        if (type == "CIRCLE")
            WritePieceCircle(*piece);
        else
            WritePolygonPoints(*piece, false);
        Close();
        Close();
        Report("Pads copper pour converted to Zorp using default backoff and thermal connection definition.", 4, 1);
        return;
    }
}

// Like the copper pour, this writes only the first polygon piece, but the loop runs on so that
// each cut-out is reported as discarded, wherever it stands in the list.
void TPadsToZorpTranslator::WritePourAsPlane(const TPadsPour& pour)
{
    bool written = false;
    for (const TPadsAbstractPolygon* piece : pour.Pieces) {
        const auto* polygon = dynamic_cast<const TPadsPourPolygon*>(piece);
        const std::string type = polygon ? Upper(polygon->PourPieceType) : std::string();
        if (IsPourCutOutType(type)) {
            Report("Cutout from Pads copper pour on plane layer discarded.", 4, 1);
            continue;
        }
        if (written || !IsPourPolygonType(type))
            continue;
        written = true;
        Open("(planeObj");
        Line("(width " + FormatValue(false, piece->Width) + ")");
        Open("(pcbPoly");
        if (type == "CIRCLE")
            WritePieceCircle(*piece);
        else
            WritePolygonPoints(*piece, false);
        Close();
        if (!pour.SignalName.empty())
            Line("(netNameRef " + NetNameForm(pour.SignalName) + ")");
        Close();
        Report("Pads copper pour on plane layer converted to Zorp plane.", 4, 1);
    }
}

// A pour given as a drawing item: its width is the line width of the whole design, not that of a
// piece, and its arcs are read from their boxes, unlike those of a TPadsPour.
void TPadsToZorpTranslator::WriteCopperPourItem(const TPADSLine& item)
{
    Open("(copperPour95");
    WritePourSettings(item.SignalName, FileStructure.LineWidth);
    WritePolygon(item, true);
    Close();
    Report("Pads copper pour converted to Zorp using default backoff and thermal connection definition.", 4, 1);
}
