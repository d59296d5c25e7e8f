"""Reads the fields of a listing page with xml.etree, as the listing reader
does, and prints the best time per page in microseconds.

    python3 listing_page_etree.py PAGE.xml [ROUNDS]
"""
import sys
import time
import xml.etree.ElementTree as ET

NS = "{http://s3.amazonaws.com/doc/2006-03-01/}"


def read(data):
    root = ET.fromstring(data)
    truncated = root.findtext(NS + "IsTruncated") == "true"
    marker = root.findtext(NS + "NextMarker") or ""
    entries = []
    for contents in root.iterfind(NS + "Contents"):
        entries.append((
            contents.findtext(NS + "Key"),
            contents.findtext(NS + "LastModified"),
            contents.findtext(NS + "ETag").replace('"', ""),
            int(contents.findtext(NS + "Size")),
            contents.findtext(NS + "Owner/" + NS + "ID"),
            contents.findtext(NS + "Owner/" + NS + "DisplayName"),
            contents.findtext(NS + "StorageClass"),
        ))
    prefixes = [p.findtext(NS + "Prefix") for p in root.iterfind(NS + "CommonPrefixes")]
    return truncated, marker, entries, prefixes


def main():
    data = open(sys.argv[1], "rb").read()
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    best = float("inf")
    for _ in range(rounds):
        start = time.perf_counter()
        truncated, marker, entries, prefixes = read(data)
        best = min(best, time.perf_counter() - start)
    assert len(entries) == 1000 and truncated
    print(f"{best * 1e6:.1f}")


main()
