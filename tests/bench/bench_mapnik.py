#!/usr/bin/python3
"""The peer benchmark: the default demo city drawn by Mapnik beside the paint benchmark.

The map is exported with `orientir-cli export-geojson` and split into one GeoJSON file per map
layer, so that Mapnik draws the layers in the program's drawing order, each from a datasource of
its own. The style is comparable to the program's at these views: areas filled and outlined,
streets drawn twice (the street pen, then a pen two pixels narrower in the street's fill colour)
with their names along them up to 1:15000, railways dotted, routes and lines in their pen colours,
buildings up to 1:50000, stops as small marks up to 1:16000, district names from 1:25000, named
areas from 1:5000 to 1:50000, no house numbers. Both draw 1920 x 1080 pictures of the same views:
street level (1:10000 at the centre of the city) and the whole city. Then bench_paint_city runs on
the same database and the table gives both medians and the ratio Mapnik / Orientir.

Mapnik comes from Debian (python3-mapnik); tests/bench/install-mapnik.sh installs it. Nothing else
of the project needs it.

usage: tests/bench/bench_mapnik.py [--build build] [--db FILE] [--repetitions N] [--pictures DIR]
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

try:
    import mapnik
except ImportError:
    sys.exit("Mapnik is missing: run tests/bench/install-mapnik.sh first")

WIDTH, HEIGHT = 1920, 1080
PIXELS_PER_INCH = 96
UNITS_PER_INCH_PER_SCALE = 0.0254  # map units per inch at scale 1 (metres)
STREET_SCALE = 10000

# Pen and brush colours of the standard styles (index 1..15; 0 is the default look), as
# map/GisStandardStyles.cpp makes them: (pen, brush or None for a clear brush, pen width, dashes).
COLOURS = [((0, 0, 0), (255, 255, 255)), ((130, 176, 121), (130, 176, 121)),
           ((245, 238, 209), (245, 238, 209)), ((224, 224, 224), (224, 224, 224)),
           ((175, 160, 121), (210, 200, 165)), ((98, 140, 178), (159, 195, 229)),
           ((200, 200, 208), (255, 255, 255)), ((200, 200, 208), (254, 209, 106)),
           ((0, 0, 0), (255, 255, 255)), ((0, 0, 0), (255, 255, 255)),
           ((250, 220, 240), (255, 255, 255)), ((239, 174, 209), (255, 255, 255)),
           ((206, 201, 6), (206, 201, 6))]
ENTRY_OF_STYLE = [4, 5, 1, 3, 2, 8, 6, 7, 0, 10, 11, 9, 0, 8, 12]
LILAC = (232, 180, 228)


def standard_styles():
    styles = [((0, 0, 0), (255, 255, 255), 1, None)]
    pen, brush, width, dashes = (0, 0, 0), (255, 255, 255), 1, None
    for style in range(1, 16):
        pen, brush = COLOURS[ENTRY_OF_STYLE[style - 1]]
        if style == 6:
            brush, width, pen = None, 2, LILAC
        elif style == 7:
            brush = None
        elif style == 10:
            brush, dashes = None, (1, 1)
        elif style == 11:
            brush, pen = (254, 209, 106), (0, 128, 0)
        elif style == 12:
            brush, dashes = None, None
        elif style == 13:
            pen, brush = LILAC, None
        elif style == 14:
            brush, width, dashes, pen = None, 2, (3, 1), LILAC
        elif style == 15:
            width, dashes = 1, None
        styles.append((pen, brush, width, dashes))
    return styles


def hexcolour(rgb):
    return "#%02x%02x%02x" % rgb


def line(rgb, width, dashes=None):
    dash = ' stroke-dasharray="%s"' % ",".join(str(d) for d in dashes) if dashes else ""
    return '<LineSymbolizer stroke="%s" stroke-width="%g"%s/>' % (hexcolour(rgb), width, dash)


def polygon(rgb):
    return '<PolygonSymbolizer fill="%s"/>' % hexcolour(rgb)


def text(field, size, rgb, placement, italic=False):
    face = "DejaVu Sans Bold Oblique" if italic else "DejaVu Sans Bold"
    return ('<TextSymbolizer face-name="%s" size="%d" fill="%s" placement="%s">[%s]</TextSymbolizer>'
            % (face, max(size, 1), hexcolour(rgb), placement, field))


def rule(filter_text, *symbolizers):
    return "<Rule><Filter>%s</Filter>%s</Rule>" % (filter_text.replace("<", "&lt;"), "".join(symbolizers))


def layer_style(name, gpt, scale, upp, name_field):
    """The rules of one map layer at one scale, after the kind rules of render/GisKindRules.cpp."""
    pen, brush, width, dashes = STYLES[gpt if 0 <= gpt < len(STYLES) else 0]
    px = lambda units: max(int(units / upp), 0)
    area = ([polygon(brush)] if brush else []) + [line(pen, width, dashes)]
    rules = []
    # Streets: the street pen, then two pixels narrower in the fill colour, named up to 1:15000.
    if scale < 180000:
        street_pen = max(px(8), 1)
        street = [line(pen, street_pen)]
        if street_pen >= 3:
            inner = street_pen - 2 if street_pen <= 40 else street_pen - 4
            street.append(line(brush or (255, 255, 255), inner))
        if scale <= 15000:
            street.append(text(name_field, px(18), (0, 0, 0), "line"))
        rules.append(rule("[class] = 'TGisUlica'", *street))
    rules.append(rule("[class] = 'TGisJD'", line(pen, 1 if scale > 32000 else 2, (2, 2))))
    rules.append(rule("[class] = 'TGisLine' or [class] = 'TGisMarsh'", line(pen, width, dashes)))
    rules.append(rule("[class] = 'TGisPoly'", *area))
    raj = list(area)
    if 25000 <= scale < 500000:
        raj.append(text(name_field, px(1000), (220, 59, 50), "interior"))
    rules.append(rule("[class] = 'TGisRaj'", *raj))
    samo = [polygon(brush)] if brush else []
    if 5000 <= scale < 50000:
        samo.append(text(name_field, 20, (0, 0, 255), "interior", italic=True))
    if samo:
        rules.append(rule("[class] = 'TGisSamo'", *samo))
    if scale <= 50000:
        rules.append(rule("[class] = 'TGisZdanie'", *area))
    if scale <= 16000:
        rules.append(rule("[class] = 'TGisOst'",
                          '<MarkersSymbolizer width="9" height="9" fill="#ffffff" stroke="#000000" '
                          'placement="interior" allow-overlap="true"/>'))
    return '<Style name="%s">%s</Style>' % (name, "".join(rules))


STYLES = standard_styles()


def run(command, **kwargs):
    return subprocess.run(command, check=True, **kwargs)


def view_rect(centre, scale):
    upp = scale * UNITS_PER_INCH_PER_SCALE / PIXELS_PER_INCH
    x, y = centre[1], centre[0]  # horizontal, vertical
    return upp, mapnik.Box2d(x - WIDTH / 2 * upp, y - HEIGHT / 2 * upp, x + WIDTH / 2 * upp, y + HEIGHT / 2 * upp)


def round_scale(scale):
    # As TGisViewport::SetScale: half to even to a multiple of 500, within 2000 .. 5000000.
    steps = scale / 500
    floor = int(steps // 1)
    fraction = steps - floor
    rounded = floor + (1 if fraction > 0.5 or (fraction == 0.5 and floor % 2 == 1) else 0)
    return min(max(rounded * 500, 2000), 5000000)


def build_map(folder, layers, scale, name_field):
    upp = scale * UNITS_PER_INCH_PER_SCALE / PIXELS_PER_INCH
    srs = "+proj=eqc +ellps=WGS84 +units=m +no_defs"
    parts = ['<Map srs="%s" background-color="#ffffff">' % srs]
    for code, gpt in layers:
        path = os.path.join(folder, "layer-%d.geojson" % code)
        if not os.path.exists(path):
            continue
        name = "layer%d" % code
        parts.append(layer_style(name, gpt, scale, upp, name_field))
        parts.append('<Layer name="%s" srs="%s"><StyleName>%s</StyleName><Datasource>'
                     '<Parameter name="type">geojson</Parameter><Parameter name="file">%s</Parameter>'
                     '</Datasource></Layer>' % (name, srs, name, path))
    parts.append("</Map>")
    m = mapnik.Map(WIDTH, HEIGHT)
    mapnik.load_map_from_string(m, "".join(parts))
    return m


def time_renders(m, box, repetitions, picture=None):
    m.zoom_to_box(box)
    image = mapnik.Image(WIDTH, HEIGHT)
    mapnik.render(m, image)  # the first render reads and indexes the files
    if picture:
        image.save(picture, "png")
    walls, cpus = [], []
    for _ in range(repetitions):
        image = mapnik.Image(WIDTH, HEIGHT)
        w0, c0 = time.perf_counter(), time.process_time()
        mapnik.render(m, image)
        walls.append((time.perf_counter() - w0) * 1000)
        cpus.append((time.process_time() - c0) * 1000)
    return statistics.median(walls), statistics.median(cpus)


def orientir_medians(bench, repetitions, env):
    out = run([bench, "--benchmark_filter=(PaintWholeCity|PaintStreetLevel|PanStreetLevel)/default",
               "--benchmark_repetitions=%d" % repetitions, "--benchmark_format=json",
               "--benchmark_min_time=0.5"], capture_output=True, env=env, text=True).stdout
    medians = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            medians[b["run_name"].split("/")[0].removeprefix("BM_")] = (b["real_time"], b["cpu_time"])
    return medians


def main():
    top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(top, "build"))
    parser.add_argument("--db", help="the city (default: the default city of the paint benchmark's cache)")
    parser.add_argument("--repetitions", type=int, default=15)
    parser.add_argument("--pictures", help="a folder for Mapnik's pictures of the views")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    cli = os.path.join(build, "tools/cli/orientir-cli")
    bench = os.path.join(build, "tests/bench/bench_paint_city")
    db = args.db or os.path.join(build, "bench-cache/city-default.fdb")
    env = dict(os.environ, FIREBIRD=os.path.join(build, "intl"), QT_QPA_PLATFORM="offscreen")
    env.setdefault("XDG_RUNTIME_DIR", tempfile.gettempdir())
    if not os.path.exists(db):
        # The paint benchmark makes the cached cities on its first run.
        run([bench, "--benchmark_filter=none"], env=env, stdout=subprocess.DEVNULL)

    with tempfile.TemporaryDirectory() as folder:
        exported = os.path.join(folder, "city.geojson")
        run([cli, "export-geojson", "--db", db, "--out", exported], env=env, stdout=subprocess.DEVNULL)
        # The layers in drawing order, with the style each is drawn with, from the dump's header.
        dump = subprocess.Popen([cli, "dump", "--db", db], env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True)
        header = json.loads(dump.stdout.readline())
        dump.kill()
        dump.wait()
        layers = [(entry[0], entry[1]) for entry in header["layers"]]
        top_, left, bottom, right = header["extent"]
        with open(exported, encoding="utf-8") as f:
            features = json.load(f)["features"]
        by_layer = {}
        for feature in features:
            if feature["geometry"] is not None:
                by_layer.setdefault(feature["properties"]["layer"], []).append(feature)
        for code, items in by_layer.items():
            with open(os.path.join(folder, "layer-%d.geojson" % code), "w", encoding="utf-8") as f:
                json.dump({"type": "FeatureCollection", "features": items}, f, ensure_ascii=False)

        centre = ((top_ + bottom) / 2, (left + right) / 2)
        metres_high = HEIGHT / PIXELS_PER_INCH / 39.37007874015748
        metres_wide = WIDTH / PIXELS_PER_INCH / 39.37007874015748
        whole = round_scale(max((top_ - bottom) / metres_high, (right - left) / metres_wide))
        views = [("PaintStreetLevel", "street level, 1:%d, centre of the city" % STREET_SCALE, STREET_SCALE),
                 ("PaintWholeCity", "whole city, 1:%d" % whole, whole)]
        mapnik_times = {}
        for key, _, scale in views:
            m = build_map(folder, layers, scale, "name_ru")
            _, box = view_rect(centre, scale)
            picture = os.path.join(args.pictures, "mapnik-%s.png" % key) if args.pictures else None
            if picture:
                os.makedirs(args.pictures, exist_ok=True)
            mapnik_times[key] = time_renders(m, box, args.repetitions, picture)

    ours = orientir_medians(bench, args.repetitions, env)
    v = mapnik.mapnik_version()
    print("Mapnik %d.%d.%d, %d x %d, medians of %d renders; Orientir: bench_paint_city, medians of %d repetitions"
          % (v // 100000, v // 100 % 1000, v % 100, WIDTH, HEIGHT, args.repetitions, args.repetitions))
    print("| view | Orientir wall / CPU ms | Mapnik wall / CPU ms | ratio (CPU) |")
    print("|---|---|---|---|")
    for key, title, _ in views:
        o, p = ours[key], mapnik_times[key]
        print("| %s | %.1f / %.1f | %.1f / %.1f | %.1fx |" % (title, o[0], o[1], p[0], p[1], p[1] / o[1]))
    pan = ours.get("PanStreetLevel")
    if pan:
        print("| pan by 20 pixels at 1:%d | %.1f / %.1f | - | - |" % (STREET_SCALE, pan[0], pan[1]))


if __name__ == "__main__":
    main()
