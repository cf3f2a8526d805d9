/*
 * Formats a duration and paints it in a value panel, both functions sharing one conversion to
 * text.
 */
#include "ElapsedTime.h"

#include "FigureText.h"
#include "PanelText.h"

QString ElapsedTimeText(double seconds)
{
    return QString::fromStdString(ElapsedText(seconds));
}

void DrawElapsedTime(CPaintTarget& control, double seconds)
{
    DrawPanelText(control, ElapsedTimeText(seconds), 14, kValuePanelBackground, kValuePanelText,
                  kValuePanelFrame, true, 1);
}
