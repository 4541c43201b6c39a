// The area of a hatched region in the unit the status line shows.
#pragma once

// Square drawing units to square metres of the real size: `toDrawing` drawing units per view
// unit, `scale` the drawing's scale (LGrpScale of the current group) whatever its units.
double AreaInSquareMetres(double area, double toDrawing, double scale);
