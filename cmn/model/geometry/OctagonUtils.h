#pragma once

class Abstract45Line;
class Abstract45Octagon;

// The area swept by a regular octagon of width `size` whose centre runs along the
// line: the clearance outline of an orthogonal or 45-degree track. For an odd size the
// octagon reaches one unit further right and up than left and down.
void OctagonFromLine(const Abstract45Line& line, int size, Abstract45Octagon* out);
