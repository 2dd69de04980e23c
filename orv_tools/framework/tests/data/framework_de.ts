<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Greeting</name>
    <message>
        <source>Hello</source>
        <translation>Hallo (Framework)</translation>
    </message>
    <message>
        <source>Goodbye</source>
        <translation>Tschüss (Framework)</translation>
    </message>
</context>
</TS>
