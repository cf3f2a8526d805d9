#!/usr/bin/env python3
"""Writes the two dialog templates, res/IDD_MAIN_DIALOG.ui and res/IDD_SPLASH.ui.

The layouts are kept here in dialog units, as they were designed; each
rectangle is converted to pixels as the window framework layer does, with the
base units of an 8-point dialog font at 96 dpi: place and size each on
their own, x * 6 / 4 and y * 13 / 8, truncated. The .ui files are committed;
rerun this only to change a layout:

    python3 res/tools/make_templates.py res
"""

import sys
from pathlib import Path
from xml.sax.saxutils import escape

# The frame controls, into which the panels are drawn, are widgets of the
# window framework layer.
FRAME_CLASS = "CFrameControl"
FRAME_HEADER = "FrameControl.h"


def to_pixels(x, y, w, h):
    """A rectangle in dialog units to (x, y, width, height) in pixels."""
    return x * 6 // 4, y * 13 // 8, w * 6 // 4, h * 13 // 8


def geometry(rect):
    x, y, w, h = to_pixels(*rect)
    return (f'   <property name="geometry">\n    <rect>\n     <x>{x}</x>\n     <y>{y}</y>\n'
            f'     <width>{w}</width>\n     <height>{h}</height>\n    </rect>\n   </property>\n')


def prop(name, body):
    return f'   <property name="{name}">\n    {body}\n   </property>\n'


def string_prop(name, text):
    return prop(name, f"<string>{escape(text)}</string>")


def widget(cls, name, rect, extra=""):
    return f'  <widget class="{cls}" name="{name}">\n{geometry(rect)}{extra}  </widget>\n'


def document(cls, size, title, body, tabstops=(), custom=""):
    w, h = to_pixels(0, 0, *size)[2:]
    tabs = ""
    if tabstops:
        tabs = " <tabstops>\n" + "".join(f"  <tabstop>{t}</tabstop>\n" for t in tabstops) + " </tabstops>\n"
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<ui version="4.0">\n'
            f' <class>{cls}</class>\n'
            f' <widget class="QDialog" name="{cls}">\n'
            f'  <property name="geometry">\n   <rect>\n    <x>0</x>\n    <y>0</y>\n'
            f'    <width>{w}</width>\n    <height>{h}</height>\n   </rect>\n  </property>\n'
            f'  <property name="windowTitle">\n   <string>{escape(title)}</string>\n  </property>\n'
            + body
            + ' </widget>\n' + custom + tabs + ' <resources/>\n <connections/>\n</ui>\n')


# Main dialog: 696 x 506 units. Frames in the order the dialog lists them.
MAIN_FRAMES = [
    ("IDC_CHART", (13, 205, 310, 224)),
    ("IDC_STATUS", (141, 7, 546, 32)),
    ("IDC_CHART_TITLE", (14, 162, 309, 32)),
    ("IDC_GENOME_MAP", (14, 438, 666, 53)),
    ("IDC_STATUS_LABEL", (7, 7, 122, 32)),
    ("IDC_ELAPSED", (533, 214, 137, 30)),
    ("IDC_COVERAGE", (533, 320, 137, 30)),
    ("IDC_CACHE_HITS", (533, 356, 137, 30)),
    ("IDC_MATCHES", (533, 391, 137, 30)),
    ("IDC_ELAPSED_LABEL", (386, 214, 137, 30)),
    ("IDC_COVERAGE_LABEL", (386, 320, 137, 30)),
    ("IDC_CACHE_HITS_LABEL", (386, 356, 137, 30)),
    ("IDC_MATCHES_LABEL", (386, 391, 137, 30)),
    ("IDC_STATS_TITLE", (371, 162, 309, 32)),
    ("IDC_READS_READ", (533, 249, 137, 30)),
    ("IDC_READS_READ_LABEL", (386, 249, 137, 30)),
    ("IDC_READS_MAPPED", (533, 284, 137, 30)),
    ("IDC_READS_MAPPED_LABEL", (386, 284, 137, 30)),
    ("IDC_FILE_NAME", (142, 55, 181, 32)),
    ("IDC_GENOME_SIZE", (142, 102, 181, 30)),
    ("IDC_FILE_NAME_LABEL", (7, 54, 122, 32)),
    ("IDC_GENOME_SIZE_LABEL", (8, 101, 122, 32)),
]

MAIN_TEXTS = [
    ("textErrorRate", "Error Rate:", (383, 59, 63, 12)),
    ("textKeySize", "Hash Table Key Size:", (382, 82, 75, 12)),
    ("textTargetCoverage", "Target Coverage:", (382, 109, 65, 12)),
    ("textReadSize", "Read Size:", (539, 59, 43, 12)),
    ("textReadHasErrors", "Read Has Errors:", (540, 82, 58, 12)),
]

MAIN_EDITS = [
    ("IDC_ERROR_RATE", (460, 55, 57, 14)),
    ("IDC_KEY_SIZE", (460, 78, 57, 14)),
    ("IDC_TARGET_COVERAGE", (460, 105, 57, 14)),
    ("IDC_READ_SIZE", (604, 55, 57, 14)),
]

# The drop-down list is 58 x 52 units with its list open; closed it is as
# tall as the edit boxes.
READ_HAS_ERRORS = ("IDC_READ_HAS_ERRORS", (604, 78, 58, 14))

TAB_ORDER = ["IDC_MAIN_BUTTON", "IDC_ERROR_RATE", "IDC_KEY_SIZE", "IDC_TARGET_COVERAGE",
             "IDC_READ_SIZE", "IDC_READ_HAS_ERRORS"]


def main_dialog():
    body = ""
    # Group boxes first: a later sibling lies above an earlier one, and the
    # boxes must not cover the inputs they frame.
    body += widget("QGroupBox", "groupAlgorithmParameters", (372, 43, 302, 110),
                   string_prop("title", "Algorithm Parameters"))
    body += widget("QGroupBox", "groupStatistics", (373, 202, 306, 227), string_prop("title", ""))
    for name, rect in MAIN_FRAMES:
        body += widget(FRAME_CLASS, name, rect)
    for name, text, rect in MAIN_TEXTS:
        body += widget("QLabel", name, rect, string_prop("text", text))
    for name, rect in MAIN_EDITS:
        body += widget("QLineEdit", name, rect)
    body += widget("QComboBox", READ_HAS_ERRORS[0], READ_HAS_ERRORS[1])
    body += widget("QPushButton", "IDC_MAIN_BUTTON", (610, 103, 52, 46),
                   string_prop("accessibleName", "Main Button")
                   + prop("iconSize", "<size>\n     <width>74</width>\n     <height>74</height>\n    </size>")
                   + prop("autoDefault", "<bool>false</bool>"))
    custom = (" <customwidgets>\n  <customwidget>\n"
              f"   <class>{FRAME_CLASS}</class>\n   <extends>QWidget</extends>\n"
              f"   <header>{FRAME_HEADER}</header>\n  </customwidget>\n </customwidgets>\n")
    return document("IDD_MAIN_DIALOG", (696, 506), "Genome", body, TAB_ORDER, custom)


def splash_dialog():
    # The OK button comes after the picture frame so that it lies above it,
    # in its lower right corner.
    body = widget("QFrame", "IDC_SPLASH_PICTURE", (0, 0, 349, 220),
                  prop("frameShape", "<enum>QFrame::Box</enum>")
                  + prop("frameShadow", "<enum>QFrame::Sunken</enum>"))
    body += widget("QPushButton", "IDOK", (292, 200, 50, 14),
                   string_prop("text", "OK") + prop("default", "<bool>true</bool>"))
    return document("IDD_SPLASH", (349, 219), "", body)


def main(argv):
    out = Path(argv[1] if len(argv) > 1 else "res")
    (out / "IDD_MAIN_DIALOG.ui").write_text(main_dialog())
    (out / "IDD_SPLASH.ui").write_text(splash_dialog())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
