#!/usr/bin/env python3
"""Writes the appcast fixtures of the update-feed tests into feeds/ (run from any folder)."""
import pathlib
import xml.etree.ElementTree as ET

HERE = pathlib.Path(__file__).resolve().parent / "feeds"
SPARKLE = "http://www.andymatuschak.org/xml-namespaces/sparkle"


def item(channel, version, url=None, notes=None, signature=None, enclosure=True):
    element = ET.SubElement(channel, "item")
    ET.SubElement(element, "title").text = "Version " + version
    if notes is not None:
        ET.SubElement(element, "sparkle:releaseNotesLink").text = notes
    if enclosure:
        ET.SubElement(element, "enclosure", {
            "url": url or "https://127.0.0.1/orvanta-%s.msi" % version,
            "sparkle:version": version,
            "sparkle:edSignature": signature or "sig-" + version,
            "length": "1", "type": "application/octet-stream"})
    return element


def feed(name, versions=(), build=None, channel=True):
    rss = ET.Element("rss", {"version": "2.0", "xmlns:sparkle": SPARKLE})
    if channel:
        ch = ET.SubElement(rss, "channel")
        ET.SubElement(ch, "title").text = "Orvanta"
        for version in versions:
            item(ch, version, notes="https://127.0.0.1/notes-%s.html" % version)
        if build:
            build(ch)
    ET.ElementTree(rss).write(HERE / name, encoding="utf-8", xml_declaration=True)


def comment_ends_items(ch):
    item(ch, "1.4.5", notes="https://127.0.0.1/notes-1.4.5.html")
    ch.append(ET.Comment(" older releases "))
    item(ch, "1.9.0")


def no_enclosure(ch):
    item(ch, "9.9.9", enclosure=False)
    item(ch, "1.4.2", notes="https://127.0.0.1/notes-1.4.2.html")


def plain_http(ch):
    item(ch, "2.0.0", url="http://127.0.0.1/orvanta-2.0.0.msi")
    item(ch, "1.6.0", url="file:///tmp/orvanta-1.6.0.msi")
    item(ch, "1.5.0", notes="https://127.0.0.1/notes-1.5.0.html")


def main():
    HERE.mkdir(exist_ok=True)
    feed("newest.xml", ["1.3.0", "1.5.0", "1.4.9"])
    feed("same.xml", ["1.4.0"])
    feed("older.xml", ["1.2.0", "1.3.9", "0.9"])
    feed("shorter.xml", ["1.4"])
    feed("longer.xml", ["1.4.0.1"])
    feed("no-enclosure.xml", build=no_enclosure)
    feed("comment.xml", build=comment_ends_items)
    feed("not-https.xml", build=plain_http)
    feed("no-channel.xml", channel=False)
    html = ET.Element("html")
    ET.SubElement(ET.SubElement(html, "body"), "h1").text = "502 Bad Gateway"
    ET.ElementTree(html).write(HERE / "error-page.xml", encoding="utf-8", xml_declaration=True)


if __name__ == "__main__":
    main()
