// The shared precompiled header of the targets with widgets: the one of cmake/pch.h and the Qt
// Gui and Widgets headers that every view includes through ui/View.h.
#pragma once
#include "pch.h"
#ifdef __cplusplus
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>
#endif
