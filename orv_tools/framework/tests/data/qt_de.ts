<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Greeting</name>
    <message>
        <source>Hello</source>
        <translation>Hallo (Qt)</translation>
    </message>
    <message>
        <source>Goodbye</source>
        <translation>Tschüss (Qt)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen (Qt)</translation>
    </message>
</context>
</TS>
