#!/usr/bin/env python3
"""The hand-drawn picture formats read as their files say (python3 data/screens/art_test.py)."""

import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from ansiart import BLACK, BLUE, BROWN, GREY, LRED, WHITE, YELLOW, load_art, load_pixels  # noqa: E402


def written(text, suffix):
    f = tempfile.NamedTemporaryFile("w", suffix=suffix, delete=False, encoding="utf-8")
    f.write(text)
    f.close()
    return f.name


class ArtFile(unittest.TestCase):
    def cells(self, text):
        cv = load_art(written(text, ".txt"))
        return [[tuple(c) for c in row] for row in cv.cells]

    def test_colour_codes(self):
        # (picture line, colour line, the cells expected)
        cases = [
            ("ab", ":", [("a", GREY, BLACK), ("b", GREY, BLACK)]),        # no code: grey
            ("ab", ":c", [("a", LRED, BLACK), ("b", LRED, BLACK)]),       # blank keeps the left
            ("abc", ":e f", [("a", YELLOW, BLACK), ("b", YELLOW, BLACK), ("c", WHITE, BLACK)]),
            ("a b", ":X 7", [("a", YELLOW, BLUE), (" ", YELLOW, BLUE), ("b", GREY, BLACK)]),
            ("╔═", ":6", [("╔", BROWN, BLACK), ("═", BROWN, BLACK)]),
        ]
        for chars, colours, want in cases:
            with self.subTest(chars=chars, colours=colours):
                got = self.cells("# a comment\nlegend X=14/1\n|%s\n%s\n" % (chars, colours))
                self.assertEqual(got[0][:len(want)], want)

    def test_rows_without_colours_and_width(self):
        cv = load_art(written("|abc\n|\n|de\n:a\n", ".txt"))
        self.assertEqual((cv.h, cv.w), (3, 3))
        self.assertEqual(tuple(cv.cells[2][0]), ("d", 10, BLACK))

    def test_faults_name_the_line(self):
        cases = [
            ("|a\n:1\n:2\n", "3: colour line without its picture line"),
            (":1\n", "1: colour line without its picture line"),
            ("|a\n:Q\n", "2: colour 'Q' is not in the legend"),
            ("|a\nstray\n", "2: neither picture, colour, legend nor comment"),
        ]
        for text, message in cases:
            with self.subTest(text=text):
                with self.assertRaises(ValueError) as e:
                    load_art(written(text, ".txt"))
                self.assertIn(message, str(e.exception))


class PixelFile(unittest.TestCase):
    def test_two_pixel_rows_make_one_text_row(self):
        cv = load_pixels(written("legend r=12 b=1 w=15\n%rb.w\n%r.bw\n%w\n", ".px"))
        self.assertEqual((cv.h, cv.w), (2, 4))
        row = [tuple(c) for c in cv.cells[0]]
        self.assertEqual(row[0], ("█", LRED, BLACK))     # same colour above and below
        self.assertEqual(row[1], ("▀", BLUE, BLACK))     # only the top pixel
        self.assertEqual(row[2], ("▄", BLUE, BLACK))     # only the bottom pixel
        self.assertEqual(row[3], ("█", WHITE, BLACK))
        self.assertEqual(tuple(cv.cells[1][0]), ("▀", WHITE, BLACK))  # odd last row
        mixed = load_pixels(written("legend r=12 b=1\n%r\n%b\n", ".px"))
        self.assertEqual(tuple(mixed.cells[0][0]), ("▀", LRED, BLUE))  # bright over a background

    def test_unknown_pixel_is_refused(self):
        with self.assertRaises(ValueError) as e:
            load_pixels(written("legend r=12\n%rz\n", ".px"))
        self.assertIn("2: pixel 'z' is not in the legend", str(e.exception))


if __name__ == "__main__":
    unittest.main()
