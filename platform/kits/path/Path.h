#pragma once
// The path kit: objects carried along a path of points.
//
//   PathMover   follows the children of a path object (or a list of points) at a speed, without physics;
//               pause, resume, stop, and the component's enabled flag to disable it
#include "platform/kits/path/PathMover.h"
