#!/usr/bin/env python3
"""Reads the files of the job export with Python's csv module, as a spreadsheet would, and
compares every field with the database: quotes, separators, line breaks and text beyond Latin
must come back unchanged.

    csv_round_trip.py <export_sample program> <scratch folder>
"""
import csv
import os
import sqlite3
import subprocess
import sys
import tempfile
import unittest

PROGRAM = sys.argv[1] if len(sys.argv) > 1 else None


def read_csv(path):
    with open(path, "rb") as raw:
        data = raw.read()
    if not data.startswith(b"\xef\xbb\xbf"):
        raise AssertionError(f"{path} does not start with a UTF-8 byte order mark")
    with open(path, newline="", encoding="utf-8-sig") as text:
        return list(csv.reader(text))


def as_text(value):
    return "" if value is None else str(value)


class CsvRoundTrip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        folder = cls.scratch.name
        done = subprocess.run([PROGRAM, folder], capture_output=True, text=True)
        if done.returncode != 0:
            raise AssertionError(f"export_sample failed: {done.stderr}")
        cls.folder = folder
        db = sqlite3.connect(os.path.join(folder, "Cartype.mdb"))
        # The 51 fields of a job; the token a cover writes with it (layout 4) is none of them.
        cls.jobs = {row[0]: [as_text(v) for v in row[:51]]
                    for row in db.execute("SELECT * FROM CustomData ORDER BY seq")}
        cls.items = [[as_text(v) for v in row] for row in db.execute(
            "SELECT seq, line_no, item_no, name, part_number, quantity, unit_price, amount, "
            "factor FROM job_items ORDER BY seq, line_no")]
        db.close()

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def check_jobs(self, name, sequences):
        rows = read_csv(os.path.join(self.folder, name))
        header, body = rows[0], rows[1:]
        self.assertEqual(len(header), 51)
        self.assertEqual(len(set(header)), 51, "column names are not unique")
        self.assertEqual(header[0], "Sequence number")
        self.assertEqual(body, [self.jobs[s] for s in sequences])

    def check_items(self, name, sequences):
        rows = read_csv(os.path.join(self.folder, name))
        self.assertEqual(rows[0][0], "Sequence number")
        wanted = [line for s in sequences for line in self.items if int(line[0]) == s]
        self.assertEqual(rows[1:], wanted)

    def test_every_job_and_its_item_lines_come_back_unchanged(self):
        self.assertEqual(len(self.jobs), 5)
        self.check_jobs("jobs.csv", sorted(self.jobs))
        self.check_items("jobs-items.csv", sorted(self.jobs))
        # The fixture really holds what is hard for CSV.
        everything = "".join("".join(job) for job in self.jobs.values())
        for hard in ['"', ",", "\r\n", "\r", "\n", "汽车", "🚗", "إصلاح"]:
            self.assertIn(hard, everything)

    def test_chosen_jobs_come_in_the_order_given(self):
        self.check_jobs("chosen.csv", [3, 1])
        self.check_items("chosen-items.csv", [3, 1])

    def test_records_end_in_cr_lf(self):
        with open(os.path.join(self.folder, "jobs.csv"), "rb") as raw:
            data = raw.read()
        self.assertTrue(data.endswith(b"\r\n"))
        first_line = data[3:].split(b"\r\n")[0]
        self.assertEqual(first_line.count(b","), 50)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
