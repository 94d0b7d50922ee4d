#!/usr/bin/env python3
"""Generate resources/cartype.sql: the record table and the default catalogue.

The program runs the file statement by statement (split on ';' at line ends)
inside one transaction when Cartype.mdb does not exist yet. Edit the
catalogue here and rerun; the output is deterministic.

    python3 scripts/make_catalogue.py [output.sql]
"""

import os
import sqlite3
import sys
from decimal import Decimal

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "cartype.sql")

# Handling/tax factor applied to every line. Line amounts are kept at
# multiples of 5 so that the factored amount stays a whole number.
FACTOR = Decimal("1.2")

SERVICES = ("Oil service", "Inspection 1", "Inspection 2")
WAGE_SUFFIX = ("Oil service wage", "Inspection 1 wage", "Inspection 2 wage")
UNITS = {"pc", "L", "h", "set", "kg"}
MAX_NAME = 28
MAX_AMOUNT = 30000

RECORD_ITEMS = 32
RECORD_TAIL = (
    "car_type", "engine_type", "licence", "distance",
    "oil_service", "inspection_1", "inspection_2",
    "customer_name", "telephone", "mobile", "city",
    "address", "identity_no", "file_number", "record_date",
    "record_time", "cover_count", "total_line",
)
STATISTICS = (
    ("CustomData_licence_name", "100000 3 3"),
    ("CustomData_distance", "100000 2"),
    ("CustomData_customer_name", "100000 3"),
    ("CustomData_telephone", "100000 3"),
    ("CustomData_mobile", "100000 3"),
    ("CustomData_city", "100000 2000"),
    ("CustomData_address", "100000 10"),
    ("CustomData_identity_no", "100000 3"),
    ("CustomData_file_number", "100000 1"),
    ("CustomData_record_date", "100000 100"),
    ("CustomData_record_time", "100000 5"),
    ("CustomData_cover_count", "100000 25000"),
    ("CustomData_order", "100000 1"),
)
INDEXED = (
    "distance", "customer_name", "telephone", "mobile", "city", "address",
    "identity_no", "file_number", "record_date", "record_time", "cover_count",
)

# Part number groups. The scope decides which parts share a number between
# tables: engine parts follow the engine code, chassis parts the body code,
# consumables and labour are the same everywhere.
GROUPS = {
    "fluid": ("10", "any"),
    "engine": ("11", "engine"),
    "filter": ("13", "engine"),
    "ignition": ("12", "engine"),
    "belt": ("15", "engine"),
    "brake": ("34", "body"),
    "body": ("61", "body"),
    "check": ("90", "any"),
    "labour": ("91", "any"),
}


def item(group, name, qty, unit, price, marks):
    """One catalogue line. marks is a string of service numbers, e.g. "23"."""
    return (group, name, Decimal(str(qty)), unit, Decimal(str(price)), marks)


def engine_oils(litres, synthetic, mineral, price_syn, price_min):
    return [
        item("fluid", "Engine oil %s synthetic" % synthetic, litres, "L", price_syn, "123"),
        item("fluid", "Engine oil %s mineral" % mineral, litres, "L", price_min, "123"),
    ]


def oil_change(filter_price):
    return [
        item("filter", "Oil filter element", 1, "pc", filter_price, "123"),
        item("engine", "Drain plug seal ring", 1, "pc", 5, "123"),
    ]


def wages(rate, oil_h, insp1_h, insp2_h):
    return [
        item("labour", "Oil service wage", oil_h, "h", rate, "1"),
        item("labour", "Inspection 1 wage", insp1_h, "h", rate, "2"),
        item("labour", "Inspection 2 wage", insp2_h, "h", rate, "3"),
    ]


def e32_brakes():
    # Same chassis for all three E32 engines, same parts and prices.
    return [
        item("brake", "Front brake pads", 1, "set", 105, ""),
        item("brake", "Rear brake pads", 1, "set", 85, ""),
        item("brake", "Front brake discs", 2, "pc", 125, ""),
        item("brake", "Rear brake discs", 2, "pc", 95, ""),
        item("brake", "Brake pad wear sensor", 2, "pc", 25, ""),
    ]


# (table, body, engine, description, items)
CATALOGUE = [
    ("E28M20_ENG", "E28", "M20", "E28 body, M20 six cylinder, belt driven camshaft",
     engine_oils("4.5", "5W-40", "15W-40", 30, 20) + oil_change(35) + [
         item("filter", "Air filter element", 1, "pc", 45, "23"),
         item("filter", "Fuel filter", 1, "pc", 40, "3"),
         item("ignition", "Spark plug", 6, "pc", 15, "23"),
         item("fluid", "Brake fluid DOT 4", 1, "L", 25, "23"),
         item("fluid", "Coolant concentrate", 2, "L", 15, "3"),
         item("body", "Wiper blade set", 1, "set", 40, "23"),
         item("belt", "V-belt", 1, "pc", 30, "3"),
         item("belt", "Timing belt kit", 1, "set", 180, ""),
         item("engine", "Water pump", 1, "pc", 150, ""),
         item("brake", "Front brake pads", 1, "set", 85, ""),
         item("brake", "Rear brake pads", 1, "set", 70, ""),
         item("brake", "Front brake discs", 2, "pc", 75, ""),
         item("check", "Lights and horn check", 1, "pc", 10, "123"),
     ] + wages(60, 1, 2, "3.5")),

    ("E30M40_ENG", "E30", "M40", "E30 body, M40 four cylinder, belt driven camshaft",
     engine_oils(4, "5W-30", "15W-40", 30, 20) + oil_change(30) + [
         item("filter", "Air filter element", 1, "pc", 35, "23"),
         item("body", "Pollen filter", 1, "pc", 40, "23"),
         item("filter", "Fuel filter", 1, "pc", 35, "3"),
         item("ignition", "Spark plug", 4, "pc", 15, "23"),
         item("fluid", "Brake fluid DOT 4", 1, "L", 25, "23"),
         item("fluid", "Coolant concentrate", "1.5", "L", 20, "3"),
         item("body", "Wiper blade set", 1, "set", 35, "23"),
         item("fluid", "Washer fluid concentrate", 1, "L", 10, "23"),
         item("belt", "Ribbed V-belt", 1, "pc", 30, "3"),
         item("belt", "Timing belt", 1, "pc", 75, ""),
         item("belt", "Timing belt tensioner", 1, "pc", 90, ""),
         item("brake", "Front brake pads", 1, "set", 70, ""),
         item("brake", "Rear brake pads", 1, "set", 60, ""),
         item("brake", "Front brake discs", 2, "pc", 60, ""),
         item("check", "Battery check", 1, "pc", 10, "123"),
         item("check", "Lights check", 1, "pc", 10, "123"),
         item("check", "Tyre rotation", 1, "pc", 25, "3"),
     ] + wages(60, 1, "1.75", 3)),

    ("E32M30_ENG", "E32", "M30", "E32 body, M30 six cylinder, chain driven camshaft",
     engine_oils("5.75", "5W-40", "15W-40", 40, 20) + oil_change(40) + [
         item("filter", "Air filter element", 1, "pc", 55, "23"),
         item("body", "Pollen filter set", 1, "set", 70, "23"),
         item("filter", "Fuel filter", 1, "pc", 50, "3"),
         item("ignition", "Spark plug", 6, "pc", 15, "23"),
         item("fluid", "Brake fluid DOT 4", 1, "L", 25, "23"),
         item("fluid", "Coolant concentrate", "2.5", "L", 20, "3"),
         item("body", "Wiper blade set", 1, "set", 55, "23"),
         item("fluid", "Washer fluid concentrate", 1, "L", 10, "23"),
         item("belt", "Ribbed V-belt", 1, "pc", 45, "3"),
         item("engine", "Timing chain tensioner", 1, "pc", 120, ""),
         item("engine", "Valve cover gasket", 1, "pc", 65, ""),
     ] + e32_brakes() + [
         item("check", "Battery check", 1, "pc", 10, "123"),
         item("check", "Lights check", 1, "pc", 10, "123"),
         item("check", "Underbody check", 1, "pc", 20, "3"),
     ] + wages(80, "1.25", "2.5", 4)),

    ("E32M60_1_ENG", "E32", "M60", "E32 body, M60 eight cylinder, first series",
     engine_oils("7.5", "5W-30", "10W-40", 40, 20) + oil_change(45) + [
         item("filter", "Air filter element left", 1, "pc", 60, "23"),
         item("filter", "Air filter element right", 1, "pc", 60, "23"),
         item("body", "Pollen filter set", 1, "set", 70, "23"),
         item("filter", "Fuel filter", 1, "pc", 55, "3"),
         item("ignition", "Spark plug", 8, "pc", 15, "23"),
         item("fluid", "Brake fluid DOT 4", 1, "L", 25, "23"),
         item("fluid", "Coolant concentrate", 3, "L", 20, "3"),
         item("body", "Wiper blade set", 1, "set", 55, "23"),
         item("fluid", "Washer fluid concentrate", 1, "L", 10, "23"),
         item("belt", "Ribbed V-belt", 1, "pc", 50, "3"),
         item("belt", "Belt tensioner pulley", 1, "pc", 85, ""),
         item("engine", "Timing chain guide", 1, "pc", 140, ""),
         item("engine", "Valve cover gasket set", 1, "set", 90, ""),
     ] + e32_brakes() + [
         item("check", "Battery check", 1, "pc", 10, "123"),
         item("check", "Lights check", 1, "pc", 10, "123"),
         item("check", "Tyre pressure check", 1, "pc", 10, "123"),
         item("check", "Tyre rotation", 1, "pc", 30, "3"),
         item("check", "Underbody check", 1, "pc", 20, "3"),
     ] + wages(80, "1.25", "2.75", "4.5")),

    # The later series takes more oil and long-life plugs, and has a
    # separate belt for the air conditioning compressor.
    ("E32M60_2_ENG", "E32", "M60-2", "E32 body, M60 eight cylinder, second series",
     engine_oils(8, "5W-30", "10W-40", 40, 20) + oil_change(45) + [
         item("filter", "Air filter element left", 1, "pc", 60, "23"),
         item("filter", "Air filter element right", 1, "pc", 60, "23"),
         item("body", "Pollen filter set", 1, "set", 70, "23"),
         item("filter", "Fuel filter", 1, "pc", 55, "3"),
         item("ignition", "Spark plug long life", 8, "pc", 20, "23"),
         item("fluid", "Brake fluid DOT 4", 1, "L", 25, "23"),
         item("fluid", "Coolant concentrate", 3, "L", 20, "3"),
         item("body", "Wiper blade set", 1, "set", 55, "23"),
         item("fluid", "Washer fluid concentrate", 1, "L", 10, "23"),
         item("belt", "Ribbed V-belt", 1, "pc", 50, "3"),
         item("belt", "A/C compressor belt", 1, "pc", 40, "3"),
         item("engine", "Timing chain guide", 1, "pc", 140, ""),
     ] + e32_brakes() + [
         item("check", "Battery check", 1, "pc", 10, "123"),
         item("check", "Lights check", 1, "pc", 10, "123"),
         item("check", "Tyre rotation", 1, "pc", 30, "3"),
         item("check", "Underbody check", 1, "pc", 20, "3"),
     ] + wages(80, "1.25", "2.75", "4.5")),

    ("E32M70_ENG", "E32", "M70", "E32 body, M70 twelve cylinder, two cylinder banks",
     engine_oils("8.5", "5W-30", "10W-40", 40, 20) + oil_change(50) + [
         item("filter", "Air filter element left", 1, "pc", 60, "23"),
         item("filter", "Air filter element right", 1, "pc", 60, "23"),
         item("body", "Pollen filter set", 1, "set", 70, "23"),
         item("filter", "Fuel filter left", 1, "pc", 55, "3"),
         item("filter", "Fuel filter right", 1, "pc", 55, "3"),
         item("ignition", "Spark plug", 12, "pc", 15, "23"),
         item("fluid", "Brake fluid DOT 4", 1, "L", 25, "23"),
         item("fluid", "Coolant concentrate", 4, "L", 20, "3"),
         item("body", "Wiper blade set", 1, "set", 55, "23"),
         item("fluid", "Washer fluid concentrate", 1, "L", 10, "23"),
         item("belt", "Ribbed V-belt", 1, "pc", 55, "3"),
         item("belt", "A/C compressor belt", 1, "pc", 45, "3"),
         item("fluid", "Power steering fluid", 1, "L", 20, "3"),
         item("engine", "Timing chain tensioner", 2, "pc", 120, ""),
         item("ignition", "Ignition lead set", 2, "set", 90, ""),
     ] + e32_brakes() + [
         item("check", "Battery check", 1, "pc", 10, "123"),
         item("check", "Lights check", 1, "pc", 10, "123"),
         item("check", "Tyre pressure check", 1, "pc", 10, "123"),
         item("check", "Tyre rotation", 1, "pc", 30, "3"),
         item("check", "Underbody check", 1, "pc", 20, "3"),
     ] + wages(80, "1.5", "3.25", "5.5")),

    # Same engine code as the E28 table, but a newer price list and the
    # chassis parts of the E34 body.
    ("E34M20_ENG", "E34", "M20", "E34 body, M20 six cylinder, belt driven camshaft",
     engine_oils("4.5", "5W-40", "15W-40", 40, 30) + oil_change(35) + [
         item("filter", "Air filter element", 1, "pc", 50, "23"),
         item("body", "Pollen filter", 1, "pc", 45, "23"),
         item("filter", "Fuel filter", 1, "pc", 45, "3"),
         item("ignition", "Spark plug", 6, "pc", 15, "23"),
         item("fluid", "Brake fluid DOT 4", 1, "L", 25, "23"),
         item("fluid", "Coolant concentrate", 2, "L", 20, "3"),
         item("body", "Wiper blade set", 1, "set", 45, "23"),
         item("fluid", "Washer fluid concentrate", 1, "L", 10, "23"),
         item("belt", "V-belt", 1, "pc", 35, "3"),
         item("belt", "Timing belt kit", 1, "set", 200, ""),
         item("engine", "Water pump", 1, "pc", 160, ""),
         item("brake", "Front brake pads", 1, "set", 90, ""),
         item("brake", "Rear brake pads", 1, "set", 75, ""),
         item("brake", "Front brake discs", 2, "pc", 90, ""),
         item("check", "Battery and lights check", 1, "pc", 15, "123"),
     ] + wages(70, 1, 2, "3.5")),
]


def num(d):
    """Plain decimal text: '.' as point, no exponent, no trailing zeros."""
    text = format(d.normalize(), "f")
    assert "e" not in text.lower() and "," not in text, text
    return text


def sql_text(s):
    assert ";" not in s, s
    return "'" + s.replace("'", "''") + "'"


def part_numbers():
    """Number parts per group in order of first appearance in the catalogue."""
    numbers, used = {}, {}
    for _, body, engine, _, items in CATALOGUE:
        for group, name, *_ in items:
            code, scope = GROUPS[group]
            key = (group, {"any": "", "engine": engine, "body": body}[scope], name)
            if key not in numbers:
                used[code] = used.get(code, 0) + 1
                numbers[key] = "GX-%s-%04d" % (code, 1000 + 10 * used[code])
    return lambda group, body, engine, name: numbers[
        (group, {"any": "", "engine": engine, "body": body}[GROUPS[group][1]], name)]


def build_rows():
    """Expand the catalogue into table rows and check every invariant."""
    tables = []
    part_number = part_numbers()
    for table, body, engine, desc, items in CATALOGUE:
        assert 20 <= len(items) <= 32, (table, len(items))
        rows = []
        parts = set()
        for no, (group, name, qty, unit, price, marks) in enumerate(items, 1):
            assert name.isascii() and name == name.strip(), name
            assert 0 < len(name) <= MAX_NAME, name
            assert not name.startswith(".") and ">>" not in name, name
            assert unit in UNITS, (table, name, unit)
            assert set(marks) <= set("123"), (table, name, marks)
            line = qty * price
            factored = line * FACTOR
            for amount in (line, factored):
                assert amount == amount.to_integral_value(), (table, name, amount)
                assert 1 <= amount <= MAX_AMOUNT, (table, name, amount)

            wage = [i for i, suffix in enumerate(WAGE_SUFFIX) if name.endswith(suffix)]
            if wage:
                # A wage marked for two services would be charged twice.
                assert unit == "h" and marks == str(wage[0] + 1), (table, name, marks)
            else:
                assert "wage" not in name.lower(), name
                # Every service includes the work of the smaller ones.
                if "1" in marks:
                    assert "2" in marks, (table, name)
                if "2" in marks:
                    assert "3" in marks, (table, name)

            part = part_number(group, body, engine, name)
            assert part not in parts, (table, name, part)
            parts.add(part)
            rows.append((no, marks, name, part, qty, unit, price, line, factored))

        names = [r[2] for r in rows]
        assert len(set(names)) == len(names), table
        # Boxes 1 and 2 are the alternative engine oils.
        assert all(n.startswith("Engine oil") and m == "123" for _, m, n, *_ in rows[:2]), table
        assert rows[0][4] == rows[1][4], table
        for i, suffix in enumerate(WAGE_SUFFIX):
            hits = [r for r in rows if r[2].endswith(suffix)]
            assert len(hits) == 1, (table, suffix)
            assert hits[0][0] > len(rows) - 5, (table, suffix)
        tables.append((table, desc, rows))

    bodies = {t: {r[2:] for r in rows} for t, _, rows in tables}
    assert bodies["E28M20_ENG"] != bodies["E34M20_ENG"]
    assert len(tables) == 7 and max(len(r) for _, _, r in tables) == 32
    return tables


def record_table():
    cols = ["  seq INTEGER PRIMARY KEY AUTOINCREMENT"]
    cols += ["  item_%02d VARCHAR(255)" % i for i in range(1, RECORD_ITEMS + 1)]
    cols += ["  %s VARCHAR(255)" % c for c in RECORD_TAIL]
    assert len(cols) == 51
    out = ["CREATE TABLE CustomData (", ",\n".join(cols), ");", ""]
    out.append("-- Licence searches go through the first index.")
    out.append("CREATE INDEX CustomData_licence_name ON CustomData (licence, customer_name);")
    for c in INDEXED:
        out.append("CREATE INDEX CustomData_%s ON CustomData (%s);" % (c, c))
    out.append("-- A narrow copy of the table order: the positions of found records are")
    out.append("-- counted over it.")
    out.append("CREATE INDEX CustomData_order ON CustomData (seq);")
    out.append("")
    out.append("-- How many rows a value of each index finds, in a table of 100,000 jobs: the")
    out.append("-- engine then looks a search up through its most telling field (a name before")
    out.append("-- a city). Real counts from ANALYZE replace these if anyone runs it.")
    out.append("ANALYZE;")
    for index, stat in STATISTICS:
        out.append("INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES ('CustomData', '%s', '%s');"
                   % (index, stat))
    return out


def item_table(table, desc, rows):
    out = [
        "",
        "-- %s" % desc,
        'CREATE TABLE "%s" (' % table,
        "  item_no INTEGER PRIMARY KEY,",
        "  oil_service VARCHAR(8), inspection_1 VARCHAR(8), inspection_2 VARCHAR(8),",
        "  item_name VARCHAR(255), part_number VARCHAR(64), quantity VARCHAR(32), unit VARCHAR(16),",
        "  unit_price VARCHAR(32), line_amount VARCHAR(32), total_factor VARCHAR(32), factored_amount VARCHAR(32)",
        ");",
    ]
    for no, marks, name, part, qty, unit, price, line, factored in rows:
        flags = ["'v'" if s in marks else "NULL" for s in "123"]
        values = [str(no)] + flags + [sql_text(name), sql_text(part)]
        values += [sql_text(num(v)) for v in (qty,)] + [sql_text(unit)]
        values += [sql_text(num(v)) for v in (price, line, FACTOR, factored)]
        out.append('INSERT INTO "%s" VALUES (%s);' % (table, ", ".join(values)))
    return out


def render(tables):
    lines = [
        "-- Garvex database: customer records and the default service catalogue.",
        "-- Generated by scripts/make_catalogue.py, edit the catalogue there.",
        "-- Run statement by statement inside one transaction when Cartype.mdb",
        "-- does not exist yet. Every value in the item tables is stored as text.",
        "",
    ]
    lines += record_table()
    for table, desc, rows in tables:
        lines += item_table(table, desc, rows)
    return "\n".join(lines) + "\n"


def statements(script):
    """Split the way the program does: on ';' at the end of a line."""
    chunks, current = [], []
    for line in script.splitlines():
        current.append(line)
        if line.rstrip().endswith(";"):
            chunks.append("\n".join(current))
            current = []
    assert not "".join(current).strip(), "text after the last statement"
    return chunks


def check_script(script, tables):
    """Load the script the way the program does and read it back."""
    for line in script.splitlines():
        if "--" in line:
            assert line.lstrip().startswith("--") and ";" not in line, line
    db = sqlite3.connect(":memory:")
    with db:
        for stmt in statements(script):
            assert sqlite3.complete_statement(stmt), stmt
            db.execute(stmt)
    cols = db.execute("PRAGMA table_info(CustomData)").fetchall()
    assert len(cols) == 51 and cols[33][1] == "car_type" and cols[50][1] == "total_line"
    for table, _, rows in tables:
        stored = db.execute('SELECT * FROM "%s" ORDER BY item_no' % table).fetchall()
        assert len(stored) == len(rows) and all(len(r) == 12 for r in stored), table
        for r in stored:
            assert all(v is None or isinstance(v, str) for v in r[1:]), r
            line, factored = Decimal(r[9]), Decimal(r[11])
            assert Decimal(r[6]) * Decimal(r[8]) == line, r
            assert line * Decimal(r[10]) == factored, r
    db.close()


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else OUT
    tables = build_rows()
    script = render(tables)
    check_script(script, tables)
    with open(out, "w", encoding="ascii", newline="\n") as f:
        f.write(script)

    for table, _, rows in tables:
        totals = [sum(r[7] for r in rows if s in r[1]) for s in "123"]
        print("%-14s %2d items  %s" % (table, len(rows), "  ".join(
            "%s %s" % (name, num(t)) for name, t in zip(SERVICES, totals))))


if __name__ == "__main__":
    main()
