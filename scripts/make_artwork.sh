#!/usr/bin/env bash
# Draws Garvex's own artwork with ImageMagick and writes it to resources/images/:
#   workshop.jpg      decorative workshop scene for the main window (1024x768)
#   logo.jpg          product logo for the splash screen (1000x1000)
#   garvex-32.png     window icon, 16 colours
#   garvex-16.png     window icon, 16 colours
# Run from the repository root. Needs ImageMagick 6 (convert), awk and the
# DejaVu fonts (Debian: imagemagick, fonts-dejavu-core). The output is the same
# on every run: the only noise used has a fixed seed and all metadata is stripped.
set -euo pipefail

OUT=resources/images
if [[ ! -d $OUT ]]; then
    echo "make_artwork.sh: run me from the repository root ($OUT not found)" >&2
    exit 1
fi
command -v convert >/dev/null || { echo "make_artwork.sh: ImageMagick 'convert' is missing" >&2; exit 1; }

FONT_BOLD=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
[[ -f $FONT_BOLD ]] || FONT_BOLD=$(fc-match -f '%{file}' 'DejaVu Sans:bold')

# Intermediate layers go to a scratch directory; set ARTWORK_TMP to a directory
# of your own to keep them for a look.
if [[ -n ${ARTWORK_TMP:-} ]]; then
    T=$ARTWORK_TMP
    mkdir -p "$T"
else
    T=$(mktemp -d)
    trap 'rm -rf "$T"' EXIT
fi

# ---------------------------------------------------------------------------
# Helpers. Every shape is drawn as a white-on-black mask, then filled with a
# gradient through that mask, so edges stay anti-aliased and fills can shade.
# ---------------------------------------------------------------------------

# mask OUT W H MVG  - white shape on black
mask() {
    convert -size "${2}x${3}" xc:black -fill white -stroke none -draw "$4" "$1"
}

# vgrad OUT W H COLOUR...  - top-to-bottom gradient through the given stops
vgrad() {
    local out=$1 w=$2 h=$3; shift 3
    local stops=() c
    for c in "$@"; do stops+=("xc:$c"); done
    convert "${stops[@]}" -append -filter Triangle -resize "1x${h}!" -scale "${w}x${h}!" "$out"
}

# hgrad OUT W H COLOUR...  - left-to-right gradient through the given stops
hgrad() {
    local out=$1 w=$2 h=$3; shift 3
    local stops=() c
    for c in "$@"; do stops+=("xc:$c"); done
    convert "${stops[@]}" +append -filter Triangle -resize "${w}x1!" -scale "${w}x${h}!" "$out"
}

# paint OUT FILL MASK  - FILL cut out by MASK (result has alpha)
paint() {
    convert "$2" "$3" -alpha off -compose CopyOpacity -composite "$1"
}

# solid OUT MASK COLOUR [OPACITY]  - flat colour cut out by MASK
solid() {
    local size
    size=$(identify -format '%wx%h' "$2")
    convert -size "$size" "xc:$3" \( "$2" -evaluate multiply "${4:-1}" \) \
        -alpha off -compose CopyOpacity -composite "$1"
}

# shadow OUT MASK BLUR OPACITY  - soft black shadow from a mask
shadow() {
    local size
    size=$(identify -format '%wx%h' "$2")
    convert -size "$size" xc:black \( "$2" -blur "0x$3" -evaluate multiply "$4" \) \
        -alpha off -compose CopyOpacity -composite "$1"
}

# over BASE LAYER [+X+Y]  - composite LAYER onto BASE in place
over() {
    convert "$1" "$2" -geometry "${3:-+0+0}" -compose over -composite "$1"
}

# gear_points CX CY TEETH R_OUT R_ROOT  - polygon points of a spur gear outline
gear_points() {
    awk -v cx="$1" -v cy="$2" -v n="$3" -v ro="$4" -v ri="$5" 'BEGIN {
        pi = atan2(0, -1); step = 2 * pi / n
        bw = step * 0.29; tw = step * 0.17; s = ""
        for (i = 0; i < n; i++) {
            a = i * step - pi / 2
            s = s sprintf("%.1f,%.1f ", cx + ri * cos(a - bw), cy + ri * sin(a - bw))
            s = s sprintf("%.1f,%.1f ", cx + ro * cos(a - tw), cy + ro * sin(a - tw))
            s = s sprintf("%.1f,%.1f ", cx + ro * cos(a + tw), cy + ro * sin(a + tw))
            s = s sprintf("%.1f,%.1f ", cx + ri * cos(a + bw), cy + ri * sin(a + bw))
            s = s sprintf("%.1f,%.1f ", cx + ri * cos(a + step / 2), cy + ri * sin(a + step / 2))
        }
        print s
    }'
}

# hex_points CX CY R  - regular hexagon, flat sides top and bottom
hex_points() {
    awk -v cx="$1" -v cy="$2" -v r="$3" 'BEGIN {
        pi = atan2(0, -1); s = ""
        for (i = 0; i < 6; i++) {
            a = i * pi / 3
            s = s sprintf("%.1f,%.1f ", cx + r * cos(a), cy + r * sin(a))
        }
        print s
    }'
}

# spanner_mvg W H [HANDLE]  - combination spanner lying horizontally, centred in a WxH
# box: open jaw on the left, ring end with a hexagonal hole on the right.
# Drawn white on black; the jaw and the ring hole are cut out in black.
spanner_mvg() {
    awk -v w="$1" -v h="$2" -v k="${3:-0.105}" 'BEGIN {
        cy = h / 2; r = h * 0.30; hw = h * k
        lx = r * 1.15; rx = w - r * 1.1
        printf "fill white\n"
        printf "roundrectangle %.1f,%.1f %.1f,%.1f %.1f,%.1f\n", lx, cy - hw, rx, cy + hw, hw, hw
        # the handle widens a little towards each head
        printf "polygon %.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f\n", lx, cy - r * 0.62, lx + r * 1.6, cy - hw, lx + r * 1.6, cy + hw, lx, cy + r * 0.62
        printf "polygon %.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f\n", rx, cy - r * 0.62, rx - r * 1.6, cy - hw, rx - r * 1.6, cy + hw, rx, cy + r * 0.62
        printf "circle %.1f,%.1f %.1f,%.1f\n", lx, cy, lx + r, cy
        printf "circle %.1f,%.1f %.1f,%.1f\n", rx, cy, rx + r * 0.92, cy
        # open jaw, tilted 15 degrees as on a real spanner
        jw = r * 0.44
        printf "push graphic-context\ntranslate %.1f,%.1f\nrotate -15\nfill black\n", lx, cy
        printf "rectangle %.1f,%.1f %.1f,%.1f\n", -r * 1.6, -jw, -r * 0.05, jw
        printf "pop graphic-context\n"
        # ring end
        printf "fill black\n"
        pi = atan2(0, -1); s = ""
        for (i = 0; i < 6; i++) { a = i * pi / 3 + pi / 6; s = s sprintf("%.1f,%.1f ", rx + r * 0.46 * cos(a), cy + r * 0.46 * sin(a)) }
        printf "polygon %s\n", s
    }'
}

# ---------------------------------------------------------------------------
# Logo (splash screen): a blue gear with a steel spanner across it, GARVEX below
# ---------------------------------------------------------------------------
make_logo() {
    local S=1000 cx=500 cy=392
    local L=$T/logo

    # soft light background so the emblem does not float on flat white
    convert -size ${S}x${S} radial-gradient:'#ffffff-#e4e9ef' "$L-bg.png"

    # gear body with a hole in the middle
    mask "$L-gear-m.png" $S $S "polygon $(gear_points $cx $cy 12 296 248)
        fill black circle $cx,$cy $((cx + 128)),$cy"
    vgrad "$L-gear-f.png" $S $S '#3f86cf' '#2a64a8' '#1b4480' '#14335f'
    paint "$L-gear.png" "$L-gear-f.png" "$L-gear-m.png"
    shadow "$L-gear-sh.png" "$L-gear-m.png" 14 0.35
    over "$L-bg.png" "$L-gear-sh.png" +8+14
    over "$L-bg.png" "$L-gear.png"

    # bevel: a thin lighter ring just inside the rim and round the hole
    mask "$L-ring-m.png" $S $S "fill none stroke white stroke-width 6
        circle $cx,$cy $((cx + 214)),$cy
        circle $cx,$cy $((cx + 140)),$cy"
    solid "$L-ring.png" "$L-ring-m.png" white 0.22
    over "$L-bg.png" "$L-ring.png"

    # the spanner, drawn flat, shaded as polished steel, then turned
    local SW=880 SH=250
    mask "$L-sp-m.png" $SW $SH "$(spanner_mvg $SW $SH)"
    vgrad "$L-sp-f.png" $SW $SH '#ffffff' '#e9edf1' '#b9c2ca' '#8a959f' '#a9b3bc' '#d5dbe0'
    convert "$L-sp-m.png" -morphology Dilate Disk:4 "$L-sp-om.png"
    solid "$L-sp-o.png" "$L-sp-om.png" '#2b3440'
    paint "$L-sp-in.png" "$L-sp-f.png" "$L-sp-m.png"
    convert "$L-sp-o.png" "$L-sp-in.png" -compose over -composite "$L-sp.png"
    convert "$L-sp.png" -background none -gravity center -extent ${SW}x${SW} \
        -virtual-pixel transparent -distort SRT -38 +repage "$L-sp-r.png"
    # shadow of the spanner on the gear
    convert "$L-sp-r.png" -alpha extract "$L-sp-rm.png"
    shadow "$L-sp-sh.png" "$L-sp-rm.png" 10 0.45
    local ox=$((cx - SW / 2)) oy=$((cy - SW / 2))
    over "$L-bg.png" "$L-sp-sh.png" +$((ox + 10))+$((oy + 16))
    over "$L-bg.png" "$L-sp-r.png" +$ox+$oy

    # the name
    convert "$L-bg.png" -font "$FONT_BOLD" -pointsize 156 -kerning 12 \
        -gravity north -fill '#16325a' -annotate +0+738 'GARVEX' \
        -fill '#2a64a8' -draw "rectangle 300,948 700,956" \
        "$L-final.png"

    convert "$L-final.png" -strip -quality 92 -sampling-factor 4:4:4 "$OUT/logo.jpg"
}

# ---------------------------------------------------------------------------
# Window icon: the logo's spanner, white on a blue rounded tile. Drawn large,
# scaled down, then cut to 16 colours with hard-edged transparency.
# ---------------------------------------------------------------------------
make_icon() {
    local size=$1 SH=$2 handle=$3 SW=$4 S=512 I=$T/icon-$1

    mask "$I-tile-m.png" $S $S "roundrectangle 8,8 503,503 92,92"
    vgrad "$I-tile-f.png" $S $S '#4a92dc' '#2a64a8' '#173c70'
    paint "$I-tile.png" "$I-tile-f.png" "$I-tile-m.png"

    # faint gear behind the spanner; only the larger icon has room for it
    if (( size >= 32 )); then
        mask "$I-gear-m.png" $S $S "polygon $(gear_points 256 256 8 206 160)
            fill black circle 256,256 346,256"
        solid "$I-gear.png" "$I-gear-m.png" '#a9cdf2' 0.6
        over "$I-tile.png" "$I-gear.png"
    fi

    mask "$I-sp-m.png" $SW $SH "$(spanner_mvg $SW $SH "$handle")"
    vgrad "$I-sp-f.png" $SW $SH '#ffffff' '#f1f4f7' '#c9d1d8'
    paint "$I-sp.png" "$I-sp-f.png" "$I-sp-m.png"
    convert "$I-sp.png" -background none -gravity center -extent ${SW}x${SW} \
        -virtual-pixel transparent -distort SRT -45 +repage \
        -gravity center -crop ${S}x${S}+0+0 +repage "$I-sp-r.png"
    convert "$I-sp-r.png" -alpha extract "$I-sp-rm.png"
    shadow "$I-sp-sh.png" "$I-sp-rm.png" 6 0.5
    over "$I-tile.png" "$I-sp-sh.png" +6+10
    over "$I-tile.png" "$I-sp-r.png"

    convert "$I-tile.png" -filter Lanczos -resize ${size}x${size} \
        -channel A -threshold 50% +channel \
        -dither None -colors 16 -strip \
        -define png:exclude-chunks=date,time "PNG8:$OUT/garvex-$size.png"
}

# ---------------------------------------------------------------------------
# Workshop scene (main window corner): a car raised on a two-post lift in a
# lit workshop bay. Side view; the floor reflects the scene a little.
# ---------------------------------------------------------------------------

# wheel_spokes_mvg CX CY  - the five openings between the spokes of a wheel rim
wheel_spokes_mvg() {
    awk -v cx="$1" -v cy="$2" 'BEGIN {
        printf "push graphic-context\ntranslate %s,%s\nfill white\n", cx, cy
        for (i = 0; i < 5; i++) {
            printf "push graphic-context\nrotate %d\nellipse 0,-24 8.5,11.5 0,360\npop graphic-context\n", i * 72 + 36
        }
        printf "pop graphic-context\n"
    }'
}

make_workshop() {
    local W=1024 H=768 F=540 G=592   # F: where wall meets floor, G: where things stand
    local K=$T/shop

    # --- back wall -------------------------------------------------------
    vgrad "$K.png" $W $H '#3b4551' '#56636f' '#6c7984' '#7a8691' '#7c8792' '#5c646c' '#4b5259' '#363b40'
    # pool of light under the ceiling lamps
    convert -size 1300x760 radial-gradient:white-black -gravity center -crop ${W}x${H}+0-150 +repage "$K-pool-m.png"
    solid "$K-pool.png" "$K-pool-m.png" '#fff4e0' 0.38
    over "$K.png" "$K-pool.png"
    # panel seams
    local seams="" x
    for x in 68 212 356 500 644 788 932; do
        seams+="rectangle $x,0 $((x + 2)),$((F - 70)) "
    done
    mask "$K-seam-m.png" $W $H "$seams"
    solid "$K-seam.png" "$K-seam-m.png" '#1f262d' 0.35
    over "$K.png" "$K-seam.png"
    # painted dado along the bottom of the wall, with a light trim on top
    mask "$K-dado-m.png" $W $H "rectangle 0,$((F - 70)) $W,$F"
    solid "$K-dado.png" "$K-dado-m.png" '#2f4256' 0.85
    over "$K.png" "$K-dado.png"
    mask "$K-trim-m.png" $W $H "rectangle 0,$((F - 72)) $W,$((F - 68))"
    solid "$K-trim.png" "$K-trim-m.png" '#b9c4ce' 0.6
    over "$K.png" "$K-trim.png"

    # --- floor -----------------------------------------------------------
    vgrad "$K-floor-f.png" $W $((H - F)) '#6d747b' '#5a6168' '#41464c' '#2b2f33'
    convert "$K.png" "$K-floor-f.png" -geometry +0+$F -compose over -composite "$K.png"
    # expansion joints running towards the vanishing point, and across
    local joints="stroke white stroke-width 2 fill none" i
    for i in -5 -4 -3 -2 -1 0 1 2 3 4 5; do
        joints+=" line $((512 + i * 30)),$F $((512 + i * 260)),$H"
    done
    joints+=" line 0,$((F + 36)) $W,$((F + 36)) line 0,$((F + 92)) $W,$((F + 92)) line 0,$((F + 178)) $W,$((F + 178))"
    mask "$K-joint-m.png" $W $H "$joints"
    solid "$K-joint.png" "$K-joint-m.png" '#1c2024' 0.35
    over "$K.png" "$K-joint.png"
    # yellow bay marking round the lift
    mask "$K-bay-m.png" $W $H "stroke white stroke-width 7 fill none
        polygon 150,$((F + 14)) 874,$((F + 14)) 1000,$((H - 40)) 24,$((H - 40))"
    solid "$K-bay.png" "$K-bay-m.png" '#d3b04a' 0.55
    over "$K.png" "$K-bay.png"
    # wall-floor contact shadow
    mask "$K-foot-m.png" $W $H "rectangle 0,$((F - 4)) $W,$((F + 6))"
    shadow "$K-foot.png" "$K-foot-m.png" 5 0.55
    over "$K.png" "$K-foot.png"

    # --- ceiling lamps ---------------------------------------------------
    mask "$K-lamp-m.png" $W $H "roundrectangle 190,10 450,26 8,8 roundrectangle 574,10 834,26 8,8"
    convert "$K-lamp-m.png" -blur 0x40 -evaluate multiply 5 "$K-glow-m.png"
    solid "$K-glow.png" "$K-glow-m.png" '#fff6e4' 0.75
    over "$K.png" "$K-glow.png"
    mask "$K-lampbox-m.png" $W $H "roundrectangle 182,4 458,30 6,6 roundrectangle 566,4 842,30 6,6"
    solid "$K-lampbox.png" "$K-lampbox-m.png" '#2c3238'
    over "$K.png" "$K-lampbox.png"
    solid "$K-lamp.png" "$K-lamp-m.png" '#fffdf6'
    over "$K.png" "$K-lamp.png"

    # --- tool board on the back wall -------------------------------------
    local bx=300 by=134 bw=424 bh=104
    mask "$K-board-m.png" $W $H "rectangle $bx,$by $((bx + bw)),$((by + bh))"
    shadow "$K-board-sh.png" "$K-board-m.png" 6 0.45
    over "$K.png" "$K-board-sh.png" +4+5
    solid "$K-board.png" "$K-board-m.png" '#55677a'
    over "$K.png" "$K-board.png"
    convert -size 14x14 xc:black -fill white -draw "circle 7,7 8.6,7" \
        -write mpr:hole +delete -size ${bw}x${bh} tile:mpr:hole "$K-holes-m.png"
    solid "$K-holes.png" "$K-holes-m.png" '#33414f' 0.8
    over "$K.png" "$K-holes.png" +$bx+$by
    mask "$K-frame-m.png" $W $H "fill none stroke white stroke-width 4 rectangle $bx,$by $((bx + bw)),$((by + bh))"
    solid "$K-frame.png" "$K-frame-m.png" '#8d9cab'
    over "$K.png" "$K-frame.png"
    # spanners from large to small and a hammer; screwdrivers and sockets follow
    local tools="" len x=$((bx + 20))
    for len in 90 84 78 72 66 60; do
        tools+=" push graphic-context translate $x,$((by + 8)) rotate 90 translate 0,-$((len * 28 / 200))
            $(spanner_mvg $len $((len * 28 / 100)) 0.12) pop graphic-context"
        x=$((x + 27))
    done
    tools+=" fill white roundrectangle 511,150 519,228 3,3 roundrectangle 494,144 536,158 3,3"
    mask "$K-tools-m.png" $W $H "$tools"
    # the spanners' jaws and rings were cut in black; keep them off the board
    convert "$K-tools-m.png" "$K-board-m.png" -compose multiply -composite "$K-tools-m.png"
    shadow "$K-tools-sh.png" "$K-tools-m.png" 2 0.6
    over "$K.png" "$K-tools-sh.png" +3+4
    solid "$K-tools.png" "$K-tools-m.png" '#d4dbe1'
    over "$K.png" "$K-tools.png"
    local c
    x=566
    for c in '#a34848' '#c9a13b' '#3f74b0'; do
        mask "$K-drv-m.png" $W $H "rectangle $((x - 2)),176 $((x + 2)),226 roundrectangle $((x - 8)),146 $((x + 8)),180 5,5"
        shadow "$K-drv-sh.png" "$K-drv-m.png" 2 0.6
        over "$K.png" "$K-drv-sh.png" +3+4
        mask "$K-drv-m.png" $W $H "rectangle $((x - 2)),176 $((x + 2)),226"
        solid "$K-drv.png" "$K-drv-m.png" '#d4dbe1'
        over "$K.png" "$K-drv.png"
        mask "$K-drv-m.png" $W $H "roundrectangle $((x - 8)),146 $((x + 8)),180 5,5"
        solid "$K-drv.png" "$K-drv-m.png" "$c"
        over "$K.png" "$K-drv.png"
        x=$((x + 28))
    done
    # a rail of sockets, smallest on the left
    local sockets="rectangle 648,150 716,155" sw
    x=652
    for sw in 6 7 8 9 10 12; do
        sockets+=" roundrectangle $x,155 $((x + sw)),$((168 + sw)) 2,2"
        x=$((x + sw + 3))
    done
    mask "$K-sock-m.png" $W $H "$sockets"
    shadow "$K-sock-sh.png" "$K-sock-m.png" 2 0.6
    over "$K.png" "$K-sock-sh.png" +3+4
    solid "$K-sock.png" "$K-sock-m.png" '#d4dbe1'
    over "$K.png" "$K-sock.png"

    # --- the lift: two posts, a beam overhead, arms under the car --------
    local lift="rectangle 80,104 132,$G rectangle 892,104 944,$G rectangle 80,100 944,120"
    mask "$K-lift-m.png" $W $H "$lift"
    hgrad "$K-post-f.png" 52 $H '#253241' '#4d6279' '#6e86a0' '#3a4c60' '#1f2a36'
    convert -size ${W}x${H} xc:'#3a4c60' \
        "$K-post-f.png" -geometry +80+0 -composite \
        "$K-post-f.png" -geometry +892+0 -composite "$K-lift-f.png"
    vgrad "$K-beam-f.png" 864 20 '#7890a8' '#3b4e62' '#253241'
    convert "$K-lift-f.png" "$K-beam-f.png" -geometry +80+100 -composite "$K-lift-f.png"
    paint "$K-lift.png" "$K-lift-f.png" "$K-lift-m.png"
    # base plates and carriages
    mask "$K-liftb-m.png" $W $H "rectangle 62,$((G - 8)) 150,$((G + 6)) rectangle 874,$((G - 8)) 962,$((G + 6))
        rectangle 128,434 150,494 rectangle 874,434 896,494"
    solid "$K-liftb.png" "$K-liftb-m.png" '#1d252e'
    # hazard stripes at the foot of each post
    local stripes="" y
    for y in $(seq $((G - 60)) 16 $((G - 16))); do
        stripes+=" polygon 80,$y 132,$((y - 20)) 132,$((y - 12)) 80,$((y + 8))"
        stripes+=" polygon 892,$y 944,$((y - 20)) 944,$((y - 12)) 892,$((y + 8))"
    done
    mask "$K-haz-m.png" $W $H "$stripes"
    convert "$K-haz-m.png" \( -size ${W}x${H} xc:black -fill white \
        -draw "rectangle 80,$((G - 64)) 132,$((G - 10)) rectangle 892,$((G - 64)) 944,$((G - 10))" \) \
        -compose multiply -composite "$K-haz-m.png"
    solid "$K-haz.png" "$K-haz-m.png" '#d9b441' 0.9
    # arms reach in under the sills to the lifting points
    mask "$K-arm-m.png" $W $H "rectangle 140,454 404,468 rectangle 620,454 884,468
        rectangle 380,446 412,456 rectangle 612,446 644,456"
    solid "$K-arm.png" "$K-arm-m.png" '#222b35'

    # --- the car ---------------------------------------------------------
    local body="path 'M 186,448 C 176,446 170,434 170,418 L 172,388 C 173,371 185,362 205,357
        L 392,334 C 424,318 456,292 488,270 C 501,262 520,259 542,258 L 640,258
        C 668,259 690,266 708,279 L 772,318 C 802,322 830,324 842,328
        C 850,333 853,346 852,362 L 851,420 C 851,438 845,446 832,448 L 796,448
        A 76,76 0 0,0 644,448 L 376,448 A 76,76 0 0,0 224,448 Z'"
    mask "$K-body-m.png" $W $H "$body"
    # paint: light roof, bright shoulder under the window line, darker sills
    vgrad "$K-paint.png" $W 196 '#b9cde2' '#6f93bd' '#3f6796' '#6d95c4' '#32598a' '#284a75' '#1a3152'
    convert -size ${W}x${H} xc:'#1a3152' "$K-paint.png" -geometry +0+256 -composite "$K-body-f.png"
    paint "$K-car.png" "$K-body-f.png" "$K-body-m.png"

    # glasshouse, split by the B pillar
    mask "$K-glass-m.png" $W $H "path 'M 416,336 C 444,318 470,294 494,276 C 506,269 522,267 542,267
        L 636,267 C 662,268 680,274 696,284 L 750,322 Z'
        fill black polygon 584,262 598,262 596,340 582,340"
    vgrad "$K-glass-f.png" $W $H '#9db3c7' '#9db3c7' '#9db3c7' '#5f7488' '#27313c' '#27313c' '#27313c' '#27313c' '#27313c' '#27313c' '#27313c' '#27313c' '#27313c' '#27313c'
    paint "$K-glass.png" "$K-glass-f.png" "$K-glass-m.png"
    over "$K-car.png" "$K-glass.png"
    # reflection streak across the side windows
    mask "$K-streak-m.png" $W $H "polygon 470,340 540,260 574,260 504,340 polygon 630,340 690,268 706,268 646,340"
    convert "$K-streak-m.png" "$K-glass-m.png" -compose multiply -composite -blur 0x2 "$K-streak-m.png"
    solid "$K-streak.png" "$K-streak-m.png" white 0.22
    over "$K-car.png" "$K-streak.png"

    # panel lines, handles, sill, lamps and mirror
    mask "$K-lines-m.png" $W $H "fill none stroke white stroke-width 2.2
        path 'M 414,338 C 404,370 398,410 396,446'
        line 589,340 589,446
        path 'M 748,326 L 744,362 C 720,362 678,372 654,396 C 642,410 637,428 637,446'
        line 198,446 832,446"
    solid "$K-lines.png" "$K-lines-m.png" '#0f1d30' 0.7
    over "$K-car.png" "$K-lines.png"
    mask "$K-crease-m.png" $W $H "fill none stroke white stroke-width 2 path 'M 190,372 C 400,352 640,346 848,346'"
    solid "$K-crease.png" "$K-crease-m.png" '#dfeaf6' 0.55
    over "$K-car.png" "$K-crease.png"
    mask "$K-bits-m.png" $W $H "roundrectangle 536,356 566,363 3,3 roundrectangle 662,352 690,359 3,3
        path 'M 408,330 L 432,322 C 440,320 444,326 442,334 L 414,340 Z'"
    solid "$K-bits.png" "$K-bits-m.png" '#142740' 0.85
    over "$K-car.png" "$K-bits.png"
    mask "$K-sill-m.png" $W $H "rectangle 224,434 800,448"
    convert "$K-sill-m.png" "$K-body-m.png" -compose multiply -composite "$K-sill-m.png"
    solid "$K-sill.png" "$K-sill-m.png" '#0f1b2c' 0.55
    over "$K-car.png" "$K-sill.png"
    mask "$K-head-m.png" $W $H "path 'M 175,380 C 178,369 192,364 226,359 L 238,361 C 232,370 214,377 184,388 C 178,388 174,385 175,380 Z'"
    solid "$K-head.png" "$K-head-m.png" '#eef4f8'
    over "$K-car.png" "$K-head.png"
    mask "$K-tail-m.png" $W $H "path 'M 836,334 C 846,336 851,342 852,352 L 852,368 L 834,364 C 828,356 828,342 836,334 Z'"
    solid "$K-tail.png" "$K-tail-m.png" '#9c2a33'
    over "$K-car.png" "$K-tail.png"

    # wheel wells, tyres and rims
    mask "$K-well-m.png" $W $H "path 'M 222,450 A 78,78 0 0,1 378,450 Z' path 'M 642,450 A 78,78 0 0,1 798,450 Z'"
    solid "$K-well.png" "$K-well-m.png" '#0b0d10'
    local wy=446
    mask "$K-tyre-m.png" $W $H "circle 300,$wy 362,$wy circle 720,$wy 782,$wy"
    solid "$K-tyre.png" "$K-tyre-m.png" '#17191c'
    mask "$K-wall-m.png" $W $H "fill none stroke white stroke-width 3 circle 300,$wy 356,$wy circle 720,$wy 776,$wy"
    solid "$K-wall.png" "$K-wall-m.png" '#3a3f45' 0.8
    mask "$K-rim-m.png" $W $H "circle 300,$wy 340,$wy circle 720,$wy 760,$wy"
    vgrad "$K-rim-f.png" $W $H '#e8ecef' '#e8ecef' '#e8ecef' '#e8ecef' '#e8ecef' '#e8ecef' '#e8ecef' '#c7ced5' '#d9dee3' '#8e989f' '#8e989f' '#8e989f' '#8e989f' '#8e989f'
    paint "$K-rim.png" "$K-rim-f.png" "$K-rim-m.png"
    mask "$K-spk-m.png" $W $H "$(wheel_spokes_mvg 300 $wy) $(wheel_spokes_mvg 720 $wy)"
    solid "$K-spk.png" "$K-spk-m.png" '#2a3036'
    mask "$K-hub-m.png" $W $H "circle 300,$wy 308,$wy circle 720,$wy 728,$wy"
    solid "$K-hub.png" "$K-hub-m.png" '#5b656e'
    convert "$K-well.png" "$K-car.png" -compose over -composite \
        "$K-tyre.png" -composite "$K-wall.png" -composite "$K-rim.png" -composite \
        "$K-spk.png" -composite "$K-hub.png" -composite "$K-car.png"

    # --- put the bay together -------------------------------------------
    # the camera is focused on the car: soften the wall and floor a little
    convert "$K.png" -blur 0x1.4 "$K.png"
    # soft shadow of the raised car on the floor
    mask "$K-csh-m.png" $W $H "ellipse 512,$((G + 8)) 360,22 0,360"
    shadow "$K-csh.png" "$K-csh-m.png" 18 0.55
    over "$K.png" "$K-csh.png"
    convert "$K-lift.png" -alpha extract "$K-lsh-m.png"
    shadow "$K-lsh.png" "$K-lsh-m.png" 10 0.35
    over "$K.png" "$K-lsh.png" +10+6
    for layer in lift liftb haz arm car; do
        over "$K.png" "$K-$layer.png"
    done

    # glossy floor: a faint, blurred mirror image of everything standing on it
    convert "$K.png" -crop ${W}x$((G - 250))+0+250 +repage -flip -blur 0x5 \
        \( -size ${W}x$((G - 250)) gradient:'gray(20%)'-black \) \
        -alpha off -compose CopyOpacity -composite "$K-refl.png"
    convert "$K-refl.png" -crop ${W}x$((H - G))+0+0 +repage "$K-refl.png"
    over "$K.png" "$K-refl.png" +0+$G

    # a spare tyre leaning in the foreground, half out of the picture
    mask "$K-spare-sh-m.png" $W $H "ellipse 968,$((H - 8)) 70,12 0,360"
    shadow "$K-spare-sh.png" "$K-spare-sh-m.png" 8 0.7
    over "$K.png" "$K-spare-sh.png"
    mask "$K-spare-m.png" $W $H "ellipse 980,$((H - 86)) 64,82 0,360"
    hgrad "$K-spare-f.png" $W $H '#17191c' '#17191c' '#17191c' '#17191c' '#17191c' '#17191c' '#17191c' '#17191c' '#17191c' '#17191c' '#2c3035' '#1a1c1f'
    paint "$K-spare.png" "$K-spare-f.png" "$K-spare-m.png"
    over "$K.png" "$K-spare.png"
    mask "$K-spare-r-m.png" $W $H "ellipse 984,$((H - 86)) 32,43 0,360"
    solid "$K-spare-r.png" "$K-spare-r-m.png" '#4f575e'
    over "$K.png" "$K-spare-r.png"
    mask "$K-spare-h-m.png" $W $H "ellipse 986,$((H - 86)) 10,13 0,360"
    solid "$K-spare-h.png" "$K-spare-h-m.png" '#24282c'
    over "$K.png" "$K-spare-h.png"

    # --- camera: soft focus, a little grain, darker corners --------------
    convert -size 1400x1100 radial-gradient:white-'gray(38%)' -gravity center \
        -crop ${W}x${H}+0+0 +repage "$K-vig.png"
    convert "$K.png" "$K-vig.png" -compose multiply -composite \
        -blur 0x0.7 -seed 1977 -attenuate 0.18 +noise Gaussian \
        -modulate 100,92 \
        -strip -quality 90 -sampling-factor 4:2:0 -interlace none "$OUT/workshop.jpg"
}

make_logo
# the smaller the icon, the bigger the spanner's heads and the thicker its handle
make_icon 32 240 0.11 570
make_icon 16 320 0.14 590
make_workshop
