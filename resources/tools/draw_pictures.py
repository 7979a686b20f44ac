#!/usr/bin/env python3
"""Draws the app's built-in pictures as SVG in one style: flat colour, facet shading,
a rounded dark outline. Run from the repository root; writes resources/Images/ and the demo
shop's product pictures the server serves, server/web/products/."""
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "Images")
PRODUCTS = os.path.join(os.path.dirname(__file__), "..", "..", "server", "web", "products")


def shade(hex_colour, f):
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    if f >= 0:
        r, g, b = (int(c + (255 - c) * f) for c in (r, g, b))
    else:
        r, g, b = (int(c * (1 + f)) for c in (r, g, b))
    return "#%02X%02X%02X" % (r, g, b)


def write(path, body, view="0 0 200 200", out=OUT):
    full = os.path.join(out, path + ".svg")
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


# The demo shop: one picture per product, on a tile tinted by the product's type.
INK = "#1E2A32"
TYPE_TINTS = {"stationery": "#3B7DD8", "snacks": "#F28C28", "activities": "#34A864", "privileges": "#8E5BD6"}


def rect(x, y, w, h, rx, fill, stroke=None, sw=0, extra=""):
    s = ' stroke="%s" stroke-width="%g" stroke-linejoin="round"' % (stroke, sw) if stroke else ""
    return '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"%s%s/>' % (x, y, w, h, rx, fill, s, extra)


def shine(x, y, w, h, rx=None):
    return rect(x, y, w, h, h / 2 if rx is None else rx, "#FFFFFF", extra=' opacity="0.45"')


def product_tile(kind, body):
    # The object on a soft disc of its type's colour; the app frames it.
    t = TYPE_TINTS[kind]
    return "\n".join([circle(100, 104, 86, shade(t, 0.78)),
                      '<ellipse cx="100" cy="176" rx="58" ry="9" fill="%s" opacity="0.35"/>' % shade(t, -0.2),
                      body])


def outline(c):
    return shade(c, -0.45)


def gem_pencil():
    y, d = "#F2B233", outline("#F2B233")
    return "\n".join([
        '<g transform="rotate(-40 100 100)">',
        rect(38, 84, 104, 32, 6, y, d, 8),
        rect(42, 88, 96, 8, 4, shade(y, 0.45)),
        rect(24, 84, 22, 32, 8, "#E76FA3", outline("#E76FA3"), 8),
        rect(44, 82, 12, 36, 3, "#B9C3CC", "#5F6F7A", 6),
        poly([(142, 84), (172, 100), (142, 116)], "#F6D2B4", d, 8),
        poly([(162, 95), (174, 100), (162, 105)], INK),
        '</g>',
        small_gem("#3B7DD8", 116, 20, 0.34),
    ])


def small_gem(colour, x, y, k):
    return '<g transform="translate(%g %g) scale(%g)">%s</g>' % (x, y, k, gem(colour))


def eraser_set():
    parts = []
    for i, (c, x, y) in enumerate((("#E76FA3", 34, 92), ("#3B7DD8", 72, 70), ("#34A864", 110, 96))):
        d = outline(c)
        parts += ['<g transform="rotate(%d %g %g)">' % ((-12, 6, 14)[i], x + 28, y + 24),
                  rect(x, y, 60, 48, 10, c, d, 7),
                  rect(x, y + 26, 60, 22, 8, "#FFFFFF", d, 7),
                  shine(x + 8, y + 7, 30, 9),
                  '</g>']
    return "\n".join(parts)


def ruler():
    c, d = "#F2B233", outline("#F2B233")
    ticks = "".join('<path d="M%g 86 L%g %g" stroke="%s" stroke-width="4" stroke-linecap="round"/>'
                    % (x, x, 86 + (18 if i % 2 == 0 else 10), d)
                    for i, x in enumerate(range(44, 160, 14)))
    return "\n".join(['<g transform="rotate(-24 100 100)">',
                      rect(26, 78, 148, 48, 8, c, d, 8),
                      shine(34, 112, 70, 8),
                      ticks,
                      '</g>'])


def notebook():
    c, d = "#3B7DD8", outline("#3B7DD8")
    rings = "".join(circle(56, y, 6, "#FFFFFF", INK, 4) for y in (62, 90, 118, 146))
    return "\n".join([rect(58, 40, 96, 128, 12, "#FFFFFF", d, 7),
                      rect(48, 34, 96, 128, 12, c, d, 8),
                      rect(66, 60, 62, 22, 6, "#FFFFFF", extra=' opacity="0.9"'),
                      path("M74 71 L120 71", "none", c, 5),
                      shine(62, 42, 44, 8),
                      small_gem("#F2B233", 86, 104, 0.26),
                      rings])


def colour_pens():
    parts = []
    for i, c in enumerate(("#E0474C", "#F28C28", "#34A864", "#3B7DD8", "#8E5BD6")):
        x = 46 + i * 24
        d = outline(c)
        parts += [rect(x, 62, 18, 100, 6, c, d, 6),
                  poly([(x, 62), (x + 9, 34), (x + 18, 62)], shade(c, 0.5), d, 6),
                  rect(x + 4, 72, 4, 60, 2, "#FFFFFF", extra=' opacity="0.5"')]
    parts.append(rect(38, 118, 126, 50, 12, "#DCEFEF", "#0A4A53", 8))
    parts.append(shine(48, 126, 60, 8))
    return "\n".join(parts)


def juice_box():
    c, d = "#F28C28", outline("#F28C28")
    return "\n".join([path("M118 50 L128 22 L148 22", "none", "#E76FA3", 8),
                      poly([(58, 58), (142, 58), (142, 170), (58, 170)], c, d, 8),
                      poly([(58, 58), (74, 40), (126, 40), (142, 58)], shade(c, 0.35), d, 8),
                      circle(100, 116, 26, "#FFFFFF"),
                      circle(100, 116, 17, "#F2B233", outline("#F2B233"), 5),
                      path("M100 99 Q108 92 114 96", "none", "#34A864", 6),
                      shine(66, 66, 10, 90, 5)])


def biscuits():
    c, d = "#D08A52", outline("#D08A52")
    dots = "".join(circle(x, y, 4, d) for x, y in ((78, 98), (100, 90), (122, 100), (88, 118), (112, 120)))
    return "\n".join([circle(118, 124, 46, shade(c, 0.15), d, 8),
                      circle(92, 106, 50, c, d, 8),
                      circle(92, 106, 36, "none", shade(c, 0.35), 5),
                      dots,
                      path("M64 84 Q74 70 90 66", "none", "#FFFFFF", 6).replace("/>", ' opacity="0.5"/>')])


def fruit_cup():
    c, d = "#DCEFEF", "#0A4A53"
    return "\n".join([circle(76, 74, 20, "#E0474C", outline("#E0474C"), 6),
                      path("M76 54 Q80 42 90 40", "none", "#34A864", 5),
                      circle(122, 72, 18, "#F28C28", outline("#F28C28"), 6),
                      circle(100, 60, 16, "#8E5BD6", outline("#8E5BD6"), 6),
                      path("M44 92 L156 92 L142 164 Q100 176 58 164 Z", c, d, 8),
                      shine(60, 104, 56, 9),
                      rect(70, 128, 60, 14, 7, "#FFFFFF", extra=' opacity="0.8"')])


def rice_crackers():
    c, d = "#F2B233", outline("#F2B233")
    parts = []
    for x, y, r in ((72, 82, 34), (128, 88, 30), (98, 132, 36)):
        parts += [circle(x, y, r, c, d, 8), circle(x, y, r - 12, "none", shade(c, 0.4), 4)]
    parts.append(rect(84, 120, 30, 22, 4, "#1E2A32"))
    parts.append(path("M56 70 Q64 58 76 56", "none", "#FFFFFF", 6).replace("/>", ' opacity="0.6"/>'))
    return "\n".join(parts)


def library_loan():
    parts = []
    for i, c in enumerate(("#34A864", "#3B7DD8", "#E0474C")):
        y = 128 - i * 30
        d = outline(c)
        parts += [rect(40 + i * 6, y, 112, 28, 6, c, d, 7),
                  rect(136 + i * 6, y + 5, 10, 18, 3, "#FFFFFF", extra=' opacity="0.85"'),
                  shine(50 + i * 6, y + 5, 40, 6)]
    parts += [circle(148, 58, 24, "#F2B233", outline("#F2B233"), 7),
              path("M138 58 L158 58 M148 48 L148 68", "none", "#FFFFFF", 7)]
    return "\n".join(parts)


def art_room():
    c, d = "#F6D2B4", outline("#D08A52")
    paint = "".join(circle(x, y, 11, col, outline(col), 4) for x, y, col in
                    ((72, 84, "#E0474C"), (98, 66, "#F2B233"), (128, 72, "#3B7DD8"), (138, 104, "#34A864")))
    return "\n".join([path("M100 40 C152 40 172 80 162 112 C154 136 128 118 118 138 C108 160 84 166 64 154 "
                           "C36 138 32 98 48 72 C60 52 78 40 100 40 Z", c, d, 8),
                      circle(84, 128, 12, shade("#F6D2B4", 0.6), d, 5),
                      paint,
                      '<g transform="rotate(38 138 138)">',
                      rect(132, 96, 12, 70, 5, "#8E5BD6", outline("#8E5BD6"), 5),
                      poly([(132, 96), (138, 76), (144, 96)], INK),
                      '</g>'])


def music_room():
    c, d = "#E0474C", outline("#E0474C")
    return "\n".join([rect(44, 100, 112, 62, 14, c, d, 8),
                      path("M44 120 L156 120 M44 142 L156 142", "none", "#FFFFFF", 5),
                      '<ellipse cx="100" cy="100" rx="56" ry="16" fill="#FDF1D6" stroke="%s" stroke-width="8"/>' % d,
                      path("M62 70 L92 94 M138 70 L108 94", "none", "#D08A52", 8),
                      circle(60, 68, 8, "#F2B233", outline("#F2B233"), 5),
                      circle(140, 68, 8, "#F2B233", outline("#F2B233"), 5),
                      path("M152 30 L152 56 A8 7 0 1 1 146 50 L146 32 Z", INK)])


def garden_day():
    c, d = "#3B7DD8", outline("#3B7DD8")
    return "\n".join([path("M60 152 Q60 120 100 120 Q140 120 140 152 Z", "#8B5A3C", "#5A3A28", 7),
                      path("M100 122 L100 84", "none", "#1F7A45", 8),
                      path("M100 96 Q70 96 66 68 Q96 66 100 96 Z", "#34A864", "#1F7A45", 6),
                      path("M100 88 Q128 86 136 58 Q104 56 100 88 Z", "#5CC381", "#1F7A45", 6),
                      '<g transform="translate(96 -4) scale(0.52)">',
                      rect(40, 60, 80, 70, 16, c, d, 12),
                      path("M120 80 L168 52", "none", d, 18),
                      path("M120 80 L168 52", "none", c, 8),
                      path("M56 60 Q80 24 104 60", "none", d, 10),
                      '</g>',
                      circle(58, 60, 4, "#3B7DD8"), circle(70, 48, 4, "#3B7DD8"), circle(48, 46, 4, "#3B7DD8")])


def science_lab():
    c, d = "#8E5BD6", outline("#8E5BD6")
    return "\n".join([path("M84 36 L116 36 M90 36 L90 84 L52 150 Q46 166 64 166 L136 166 Q154 166 148 150 L110 84 L110 36",
                           "#FFFFFF", "#0A4A53", 8),
                      path("M70 120 L130 120 L146 152 Q150 160 140 160 L60 160 Q50 160 54 152 Z", "#34A864"),
                      path("M90 36 L90 84 L52 150 Q46 166 64 166 L136 166 Q154 166 148 150 L110 84 L110 36",
                           "none", "#0A4A53", 8),
                      circle(86, 140, 7, "#FFFFFF", extra=' opacity="0.7"'),
                      circle(110, 132, 5, "#FFFFFF", extra=' opacity="0.7"'),
                      circle(128, 58, 8, c, d, 4), circle(146, 40, 6, c, d, 4),
                      sparkle(60, 56, 14, "#F2B233")])


def front_seat():
    c, d = "#E0474C", outline("#E0474C")
    return "\n".join([rect(62, 34, 76, 66, 16, c, d, 8),
                      shine(72, 42, 40, 9),
                      rect(50, 98, 100, 26, 10, shade(c, 0.2), d, 8),
                      path("M62 124 L56 166 M138 124 L144 166", "none", "#5F6F7A", 9),
                      '<g transform="translate(118 100) scale(0.36)">%s</g>' % sparkle(100, 100, 90, "#F2B233")])


def line_leader():
    c, d = "#F2B233", outline("#F2B233")
    return "\n".join([path("M64 30 L64 170", "none", "#5F6F7A", 10),
                      path("M64 38 Q100 22 120 42 Q140 60 166 48 L166 110 Q140 122 120 104 Q100 86 64 102 Z", c, d, 8),
                      path("M76 48 Q100 38 116 52", "none", "#FFFFFF", 7).replace("/>", ' opacity="0.6"/>'),
                      circle(64, 28, 10, "#8E5BD6", outline("#8E5BD6"), 6),
                      small_gem("#E0474C", 96, 54, 0.22)])


def homework_pass():
    c, d = "#8E5BD6", outline("#8E5BD6")
    return "\n".join(['<g transform="rotate(-10 100 100)">',
                      path("M30 62 L170 62 L170 86 A14 14 0 0 0 170 114 L170 138 L30 138 L30 114 A14 14 0 0 0 30 86 Z",
                           c, d, 8),
                      path("M124 68 L124 132", "none", "#FFFFFF", 4).replace("/>", ' stroke-dasharray="8 8"/>'),
                      rect(46, 80, 62, 12, 6, "#FFFFFF", extra=' opacity="0.9"'),
                      rect(46, 104, 44, 12, 6, "#FFFFFF", extra=' opacity="0.6"'),
                      path("M136 100 L146 110 L162 90", "none", "#F2B233", 8),
                      '</g>'])


def choose_story():
    c, d = "#3B7DD8", outline("#3B7DD8")
    return "\n".join([path("M100 70 Q70 50 36 58 L36 150 Q70 142 100 162 Z", "#FFFFFF", d, 8),
                      path("M100 70 Q130 50 164 58 L164 150 Q130 142 100 162 Z", shade(c, 0.75), d, 8),
                      path("M50 82 Q70 78 88 86 M50 102 Q70 98 88 106 M50 122 Q70 118 88 126", "none", shade(c, 0.3), 5),
                      '<g transform="translate(96 26) scale(0.5)">%s</g>' %
                      poly([(100, 20), (123, 72), (180, 76), (136, 112), (150, 168), (100, 138), (50, 168),
                            (64, 112), (20, 76), (77, 72)], "#F2B233", outline("#F2B233"), 12)])


def lunch_principal():
    c, d = "#FFFFFF", "#5F6F7A"
    return "\n".join([circle(100, 118, 50, c, d, 8),
                      circle(100, 118, 34, "#FDF1D6", shade("#F2B233", 0.2), 5),
                      circle(90, 110, 11, "#34A864", outline("#34A864"), 4),
                      circle(112, 124, 12, "#E0474C", outline("#E0474C"), 4),
                      path("M30 70 L30 166 M22 70 L22 94 Q30 104 38 94 L38 70", "none", "#5F6F7A", 6),
                      path("M172 70 Q158 90 166 118 L172 118 L172 166", "none", "#5F6F7A", 6),
                      '<g transform="translate(70 14) scale(0.6)">',
                      poly([(20, 80), (50, 30), (100, 66), (150, 30), (180, 80), (170, 100), (30, 100)],
                           "#F2B233", outline("#F2B233"), 10),
                      '</g>'])


def class_dj():
    c, d = "#1E2A32", "#0B1F26"
    return "\n".join([path("M44 118 Q44 44 100 44 Q156 44 156 118", "none", "#0A4A53", 14),
                      rect(32, 104, 36, 58, 14, "#E76FA3", outline("#E76FA3"), 8),
                      rect(132, 104, 36, 58, 14, "#E76FA3", outline("#E76FA3"), 8),
                      shine(40, 112, 10, 30, 5), shine(140, 112, 10, 30, 5),
                      path("M96 92 L96 138 A10 8 0 1 1 88 130 L88 100 L118 94 L118 130 A10 8 0 1 1 110 122 L110 98 Z",
                           c, d, 2),
                      sparkle(150, 36, 14, "#F2B233")])


def gift_box():
    c, d = "#0E6470", "#0A4A53"
    return "\n".join([rect(40, 84, 120, 84, 12, c, d, 8),
                      rect(32, 62, 136, 32, 10, shade(c, 0.25), d, 8),
                      rect(90, 62, 20, 106, 2, "#F2B233", outline("#F2B233"), 6),
                      path("M100 62 Q70 24 58 46 Q52 62 100 62 Q130 24 142 46 Q148 62 100 62 Z", "#F2B233", outline("#F2B233"), 6),
                      shine(48, 68, 34, 8),
                      sparkle(160, 38, 14, "#F2B233")])


DEMO_PRODUCTS = [
    ("gem-pencil", "stationery", gem_pencil), ("eraser-set", "stationery", eraser_set),
    ("ruler", "stationery", ruler), ("notebook", "stationery", notebook),
    ("colour-pens", "stationery", colour_pens),
    ("juice-box", "snacks", juice_box), ("biscuits", "snacks", biscuits),
    ("fruit-cup", "snacks", fruit_cup), ("rice-crackers", "snacks", rice_crackers),
    ("library-extra-loan", "activities", library_loan), ("art-room-time", "activities", art_room),
    ("music-room-time", "activities", music_room), ("garden-helper-day", "activities", garden_day),
    ("science-lab-visit", "activities", science_lab),
    ("front-seat-for-a-day", "privileges", front_seat), ("line-leader", "privileges", line_leader),
    ("homework-pass", "privileges", homework_pass), ("choose-the-story", "privileges", choose_story),
    ("lunch-with-the-principal", "privileges", lunch_principal), ("class-dj-for-a-day", "privileges", class_dj),
]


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
    for name, kind, draw in DEMO_PRODUCTS:
        write(name, product_tile(kind, draw()), out=PRODUCTS)
    # A product of no drawn picture of its own.
    write("other", product_tile("stationery", gift_box()).replace(shade(TYPE_TINTS["stationery"], 0.78), "#DCEFEF"),
          out=PRODUCTS)


if __name__ == "__main__":
    main()
