#pragma once
// The driver's commands that work the widgets as a finger on the window does, and say what is on screen.
// Both lay the widgets out in the driver's window (Driver::Screen: --size, else 1280 x 720).
//
//   touch   {"cmd":"touch","x":X,"y":Y[,"to":[X2,Y2]][,"hold":S]}: one finger pressed at window pixel
//           (X, Y), through the widgets' own hit test and pointer handling (widget_pointer.h) as the
//           window's finger events go: the topmost widget drawn there takes it, and the control holding
//           it (a button, a slider, the wheel, an arrow) gets the press; a press no widget takes is the 3D
//           view's, and a drag of it turns the camera through the input router's finger handling. With
//           `to` the finger then moves there in a straight line, in moves of at most 8 pixels, before any
//           frame runs; with `hold` it stays down while frames run for S seconds of game time (as `step`
//           runs them: at time scale 1 exactly the frames of {"cmd":"step","seconds":S}); then it lifts,
//           which clicks a button it is still over. Answer {"ok":true,"hit":PATH or null} (the control the
//           press reached, else the topmost widget under it, else null), and after a hold the counters
//           as `step` answers them.
//   screen  {"cmd":"screen"}: every widget drawn now, front to back, with its window rectangle, its text
//           (null without a Text) and whether a touch at its centre would reach a control that acts on
//           it (the same hit test). Answer {"ok":true,"widgets":[{"path","rect","text","pressable"},...]}.

namespace qs {

class Driver;
class Engine;

inline constexpr double kMaxHoldSeconds = 86400.0;

void AddTouchCommands(Driver& driver, Engine& engine);

}  // namespace qs
