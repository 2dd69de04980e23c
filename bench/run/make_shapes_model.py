#!/usr/bin/env python3
"""Writes an ASCII FBX model of N separate UV quads of varied sizes on one texture (shapes.png,
not written: bench_run generates it), so that bench_run measures runs of a known shape count.
Usage: make_shapes_model.py N OUT.fbx"""
import math
import sys


def array(name, values, indent):
    return f"{indent}{name}: *{len(values)} {{\n{indent}\ta: {','.join(str(v) for v in values)}\n{indent}}}\n"


def model(count):
    side = math.ceil(math.sqrt(count))
    cell = 1.0 / side
    vertices, polygon_vertices, uvs = [], [], []
    for i in range(count):
        row, column = divmod(i, side)
        # Widths and heights between 30 % and 80 % of a cell, repeating every seven shapes.
        width = cell * (0.3 + 0.5 * ((i * 3) % 7) / 6)
        height = cell * (0.3 + 0.5 * ((i * 5) % 7) / 6)
        x, y = column * cell + 0.1 * cell, row * cell + 0.1 * cell
        corners = [(x, y), (x + width, y), (x + width, y + height), (x, y + height)]
        for k, (u, v) in enumerate(corners):
            vertices += [u, v, 0.0]
            index = 4 * i + k
            polygon_vertices.append(~index if k == 3 else index)
            uvs += [round(u, 9), round(1.0 - v, 9)]
    geometry = ('\tGeometry: 1001, "Geometry::", "Mesh" {\n'
                + array("Vertices", vertices, "\t\t") + array("PolygonVertexIndex", polygon_vertices, "\t\t")
                + '\t\tGeometryVersion: 124\n'
                + '\t\tLayerElementMaterial: 0 {\n\t\t\tVersion: 101\n\t\t\tName: ""\n'
                + '\t\t\tMappingInformationType: "AllSame"\n\t\t\tReferenceInformationType: "IndexToDirect"\n'
                + array("Materials", [0], "\t\t\t") + '\t\t}\n'
                + '\t\tLayerElementUV: 0 {\n\t\t\tVersion: 101\n\t\t\tName: "uv"\n'
                + '\t\t\tMappingInformationType: "ByPolygonVertex"\n\t\t\tReferenceInformationType: "IndexToDirect"\n'
                + array("UV", uvs, "\t\t\t") + array("UVIndex", list(range(4 * count)), "\t\t\t") + '\t\t}\n'
                + '\t\tLayer: 0 {\n\t\t\tVersion: 100\n'
                + '\t\t\tLayerElement:  {\n\t\t\t\tType: "LayerElementMaterial"\n\t\t\t\tTypedIndex: 0\n\t\t\t}\n'
                + '\t\t\tLayerElement:  {\n\t\t\t\tType: "LayerElementUV"\n\t\t\t\tTypedIndex: 0\n\t\t\t}\n'
                + '\t\t}\n\t}\n')
    objects = (geometry
               + '\tModel: 1002, "Model::shapes", "Mesh" {\n\t\tVersion: 232\n\t\tShading: Y\n'
               + '\t\tCulling: "CullingOff"\n\t}\n'
               + '\tMaterial: 1003, "Material::shapes", "" {\n\t\tVersion: 102\n\t\tShadingModel: "phong"\n'
               + '\t\tMultiLayer: 0\n\t\tProperties70:  {\n\t\t}\n\t}\n'
               + '\tTexture: 1004, "Texture::shapes", "" {\n\t\tType: "TextureVideoClip"\n\t\tVersion: 202\n'
               + '\t\tTextureName: "Texture::shapes"\n\t\tProperties70:  {\n\t\t}\n'
               + '\t\tFileName: "shapes.png"\n\t\tRelativeFilename: "shapes.png"\n\t}\n')
    connections = ('\tC: "OO",1002,0\n\tC: "OO",1001,1002\n\tC: "OO",1003,1002\n'
                   '\tC: "OP",1004,1003, "DiffuseColor"\n')
    return ('; FBX 7.4.0 project file\nFBXHeaderExtension:  {\n\tFBXHeaderVersion: 1003\n\tFBXVersion: 7400\n}\n'
            'GlobalSettings:  {\n\tVersion: 1000\n}\n'
            'Documents:  {\n\tCount: 1\n\tDocument: 1, "Scene", "Scene" {\n\t\tRootNode: 0\n\t}\n}\n'
            'Objects:  {\n' + objects + '}\nConnections:  {\n' + connections + '}\n')


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[2], "w") as out:
        out.write(model(int(sys.argv[1])))
