#!/usr/bin/env python3
"""Draws the app's built-in pictures as SVG in one style: flat colour, facet shading,
a rounded dark outline. Run from the repository root; writes resources/Images/."""
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "Images")


def shade(hex_colour, f):
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    if f >= 0:
        r, g, b = (int(c + (255 - c) * f) for c in (r, g, b))
    else:
        r, g, b = (int(c * (1 + f)) for c in (r, g, b))
    return "#%02X%02X%02X" % (r, g, b)


def write(path, body, view="0 0 200 200"):
    full = os.path.join(OUT, path + ".svg")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    w, h = view.split()[2:]
    with open(full, "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="%s">\n%s\n</svg>\n'
                % (w, h, view, body))


def poly(points, fill, stroke=None, sw=0):
    pts = " ".join("%g,%g" % p for p in points)
    s = ' stroke="%s" stroke-width="%g" stroke-linejoin="round"' % (stroke, sw) if stroke else ""
    return '<polygon points="%s" fill="%s"%s/>' % (pts, fill, s)


def sparkle(cx, cy, r, colour="#FFFFFF"):
    k = r * 0.28
    pts = [(cx, cy - r), (cx + k, cy - k), (cx + r, cy), (cx + k, cy + k),
           (cx, cy + r), (cx - k, cy + k), (cx - r, cy), (cx - k, cy - k)]
    return poly(pts, colour)


GEMS = ["#E0474C", "#E76FA3", "#3B7DD8", "#F28C28", "#34A864", "#8E5BD6", "#1FA5A0"]


def gem(colour):
    d = shade(colour, -0.45)
    tl, tr, gl, gr, c = (62, 42), (138, 42), (18, 84), (182, 84), (100, 178)
    m1, m2 = (72, 84), (128, 84)
    parts = [
        poly([tl, tr, gr, c, gl], colour, d, 10),
        poly([tl, tr, m2, m1], shade(colour, 0.45)),
        poly([gl, tl, m1], shade(colour, 0.25)),
        poly([tr, gr, m2], shade(colour, -0.1)),
        poly([gl, m1, c], shade(colour, 0.1)),
        poly([m1, m2, c], colour),
        poly([m2, gr, c], shade(colour, -0.22)),
        poly([tl, tr, gr, c, gl], "none", d, 10),
        poly([(78, 50), (104, 50), (92, 72), (74, 72)], "#FFFFFF", None) .replace('/>', ' opacity="0.55"/>'),
        sparkle(160, 32, 18),
    ]
    return "\n".join(parts)


def circle(cx, cy, r, fill, stroke=None, sw=0, extra=""):
    s = ' stroke="%s" stroke-width="%g"' % (stroke, sw) if stroke else ""
    return '<circle cx="%g" cy="%g" r="%g" fill="%s"%s%s/>' % (cx, cy, r, fill, s, extra)


def path(d, fill="none", stroke=None, sw=0):
    s = ' stroke="%s" stroke-width="%g" stroke-linecap="round" stroke-linejoin="round"' % (stroke, sw) if stroke else ""
    return '<path d="%s" fill="%s"%s/>' % (d, fill, s)


LABEL_ICONS = [
    # responsibility: a shield
    path("M100 34 L134 46 L130 84 Q124 106 100 118 Q76 106 70 84 L66 46 Z", "#FFFFFF"),
    # etiquette: a heart
    path("M100 116 C60 90 62 52 84 50 C94 49 100 58 100 64 C100 58 106 49 116 50 C138 52 140 90 100 116 Z", "#FFFFFF"),
    # academics: an open book
    path("M62 50 Q82 44 98 54 L98 114 Q82 104 62 110 Z M138 50 Q118 44 102 54 L102 114 Q118 104 138 110 Z", "#FFFFFF"),
    # co-curricular: a music note
    path("M90 48 L132 40 L132 96 A14 12 0 1 1 122 84 L122 58 L100 62 L100 104 A14 12 0 1 1 90 92 Z", "#FFFFFF"),
    # health: a leaf
    path("M66 112 Q60 52 132 44 Q140 112 76 112 Z M74 104 Q96 80 120 58", "#FFFFFF", None),
]


def mission_label(i):
    colour = GEMS[i]
    d = shade(colour, -0.45)
    body = [
        '<rect x="14" y="14" width="172" height="124" rx="30" fill="%s" stroke="%s" stroke-width="10"/>' % (colour, d),
        '<rect x="24" y="22" width="152" height="40" rx="20" fill="#FFFFFF" opacity="0.18"/>',
        LABEL_ICONS[i].replace('fill="#FFFFFF"', 'fill="#FFFFFF" stroke="%s" stroke-width="0"' % d),
        poly([(70, 136), (100, 186), (130, 136)], d),
    ]
    if i == 4:
        body.append(path("M74 104 Q96 80 120 58", "none", colour, 6))
    return "\n".join(body)


def profile(hair, skin, top, bg, girl):
    d = "#1E2A32"
    parts = [circle(100, 100, 92, bg, shade(bg, -0.35), 8),
             '<clipPath id="c"><circle cx="100" cy="100" r="88"/></clipPath><g clip-path="url(#c)">',
             path("M32 200 Q36 140 100 138 Q164 140 168 200 Z", top, d, 6),
             poly([(82, 140), (100, 166), (118, 140)], "#FFFFFF", d, 4)]
    if girl:
        parts.append(path("M56 104 Q50 40 100 38 Q150 40 144 104 L150 150 Q126 140 124 120 L76 120 Q74 140 50 150 Z", hair, d, 6))
    parts += [path("M88 120 L88 140 L112 140 L112 120 Z", skin, d, 5),
              circle(100, 92, 38, skin, d, 6),
              circle(86, 94, 5, d), circle(114, 94, 5, d),
              path("M88 110 Q100 118 112 110", "none", d, 5),
              circle(78, 106, 6, "#F29C9C", extra=' opacity="0.6"'),
              circle(122, 106, 6, "#F29C9C", extra=' opacity="0.6"')]
    if girl:
        parts.append(path("M62 84 Q70 50 100 52 Q128 52 138 84 Q112 70 100 60 Q88 74 62 84 Z", hair, d, 5))
    else:
        parts.append(path("M60 90 Q56 46 100 46 Q146 46 140 90 Q130 66 112 70 Q96 60 86 72 Q72 70 60 90 Z", hair, d, 6))
    parts.append("</g>")
    return "\n".join(parts)


def medal(colour, number):
    d = shade(colour, -0.45)
    return "\n".join([
        poly([(62, 10), (92, 10), (108, 78), (80, 86)], "#0E6470", "#0A4A53", 6),
        poly([(138, 10), (108, 10), (92, 78), (120, 86)], "#F2B233", "#C98A12", 6),
        circle(100, 124, 64, colour, d, 10),
        circle(100, 124, 46, shade(colour, 0.3), shade(colour, -0.15), 6),
        '<text x="100" y="146" text-anchor="middle" font-family="Noto Sans" font-weight="bold" '
        'font-size="62" fill="%s">%d</text>' % (d, number),
        sparkle(150, 80, 14),
    ])


def badge():
    return "\n".join([
        circle(100, 100, 84, "#DCEFEF", "#0E6470", 10),
        circle(100, 100, 64, "#FFFFFF", "#9CCFD0", 5),
    ])


def tile(fill, border):
    return '<rect x="8" y="8" width="184" height="184" rx="44" fill="%s" stroke="%s" stroke-width="10"/>' % (fill, border) + \
        '\n<rect x="24" y="22" width="152" height="60" rx="30" fill="#FFFFFF" opacity="0.35"/>'


def tick_icon(colour, size_mark=1.0):
    d = shade(colour, -0.4)
    return "\n".join([circle(100, 100, 86, colour, d, 10),
                      path("M58 104 L88 132 L144 72", "none", "#FFFFFF", 22 * size_mark)])


def cross_icon(colour):
    d = shade(colour, -0.4)
    return "\n".join([circle(100, 100, 86, colour, d, 10),
                      path("M68 68 L132 132 M132 68 L68 132", "none", "#FFFFFF", 22)])


def main():
    for i, c in enumerate(GEMS):
        write("Gem/gem_%d" % (i + 1), gem(c))
    for i in range(5):
        write("Mission/label_%d" % (i + 1), mission_label(i))
    write("profile1", profile("#5A3A28", "#F6D2B4", "#0E6470", "#DCEFEF", False))
    write("profile2", profile("#7A4A30", "#F8D8BE", "#C94F7C", "#FDF1D6", True))
    for n, c in ((1, "#F2B233"), (2, "#B9C3CC"), (3, "#D08A52")):
        write("Ranking/ranking%d" % n, medal(c, n))
    write("Ranking/ranking4", badge())
    write("Ranking/gem_yellow_bg", tile("#FDE7A6", "#F2B233"))
    write("Ranking/gem_grey_bg", tile("#EEF0F2", "#C9CED4"))
    write("Goal/icon_tick", tick_icon("#2E9E5B"))
    write("Kiosk/success", tick_icon("#2E9E5B") + "\n" + sparkle(168, 34, 20, "#F2B233") + sparkle(30, 160, 14, "#F2B233"))
    write("Kiosk/fail", cross_icon("#D64545"))


if __name__ == "__main__":
    main()
