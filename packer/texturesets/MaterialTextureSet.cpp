/*
 * Gathers texture-set groups that belong together and derives their common output textures.
 * Building starts from the table's texture sets, follows shared files to collect members, and
 * constructs one material set per collection. The constructor first sorts the groups and notes
 * whether their UVs allow packing, then walks their textures in that order to open slots, check
 * sizes and settle the common target size.
 */
#include "MaterialTextureSet.h"

#include "TextureSetGroupTable.h"

#include <Error.h>
#include <Mesh.h>
#include <PolygonList.h>

#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// UVs this far outside the unit square (in texture widths or heights) make a set unpackable.
constexpr double maxTolerableUvOverflow = 0.01;

// The first texture type has no previous ratio (0) to be held to.
bool ratiosDiffer(double previous, double ratio)
{
    // The comparison is with the slot opened just before: 1024 x 512 gives 2, so a following 512 x
    // 512 slot with ratio 1 is rejected.
    return std::abs(previous) > 1e-12 && !scalesEqual(previous, ratio);
}

} // namespace

MaterialTextureSet::MaterialTextureSet(const QList<QSharedPointer<TextureSetGroup>>& groups)
{
    // Must run first: it fills m_textureSets, and its order by area decides which file opens a
    // slot and fixes its size.
    mergeGroups(groups);
    collectTextures();
}

void MaterialTextureSet::mergeGroups(const QList<QSharedPointer<TextureSetGroup>>& groups)
{
    m_groups = groups;
    // A stable sort keeps groups of equal area in the order given, so slot order does not vary
    // between runs.
    std::stable_sort(m_groups.begin(), m_groups.end(),
                     [](const QSharedPointer<TextureSetGroup>& a, const QSharedPointer<TextureSetGroup>& b) {
                         return a->area() > b->area();
                     });
    for (const QSharedPointer<TextureSetGroup>& group : std::as_const(m_groups)) {
        m_textureSets.append(group->textureSet());
        double overflow = 0.0;
        const bool outside = group->hasUvsOutside(overflow);
        if (m_packable && outside && overflow >= maxTolerableUvOverflow)
            m_packable = false;
    }
}

void MaterialTextureSet::collectTextures()
{
    QSize widest(0, 0);
    double previousRatio = 0.0;
    for (const TextureSet& set : std::as_const(m_textureSets)) {
        for (const TextureSetEntry& entry : set) {
            const int index = slotIndex(entry.textureType());
            if (index == -1) {
                m_textureSlots.append(OutputTextureSlot(entry.textureType(), entry.imageSize()));
                m_slotFiles.append(QStringList{entry.filePath()});
                // Checking only files that open a slot is enough, because later files of that type
                // must match its size. On equal widths the earlier size stays.
                if (entry.imageSize().width() > widest.width())
                    widest = entry.imageSize();
                const double ratio = double(entry.imageSize().width()) / double(entry.imageSize().height());
                if (ratiosDiffer(previousRatio, ratio))
                    throw Error(QStringLiteral("All textures of a material must have the same aspect ratio!"));
                previousRatio = ratio;
            } else if (!m_slotFiles[index].contains(entry.filePath())) {
                if (entry.imageSize() != m_textureSlots[index].originalSize())
                    throw Error(QStringLiteral("Conflicting texture sizes (%1, %2)!")
                                    .arg(m_slotFiles[index].first(), entry.filePath()));
                m_slotFiles[index].append(entry.filePath());
            }
        }
    }
    // Needs a second loop because the widest size is known only after all entries: slots of 1024 x
    // 1024 and 2048 x 2048 both get 2048 x 2048.
    for (OutputTextureSlot& slot : m_textureSlots)
        slot.setTargetSize(widest);
    m_maxTextureSize = widest;
}

int MaterialTextureSet::slotIndex(const QString& textureType) const
{
    for (int i = 0; i < m_textureSlots.size(); ++i) {
        if (m_textureSlots[i].textureType() == textureType)
            return i;
    }
    return -1;
}

quint64 MaterialTextureSet::area() const
{
    quint64 sum = 0;
    for (const QSharedPointer<TextureSetGroup>& group : m_groups) {
        // The builtin returns true when the sum does not fit 64 bits; returning at once keeps a
        // wrapped value from being added to.
        if (__builtin_add_overflow(sum, group->area(), &sum))
            return std::numeric_limits<quint64>::max();
    }
    return sum;
}

QStringList MaterialTextureSet::meshNames() const
{
    QSet<const Mesh*> seen;
    QStringList names;
    for (const QSharedPointer<TextureSetGroup>& group : m_groups) {
        for (const PolygonList* list : group->polygonLists()) {
            const Mesh* mesh = list->mesh();
            // Duplicates are judged by mesh pointer, not name, so two meshes with the same name
            // list it twice. Lists without a mesh are passed over.
            if (mesh && !seen.contains(mesh)) {
                seen.insert(mesh);
                names.append(mesh->name());
            }
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

QList<QSharedPointer<MaterialTextureSet>> buildMaterialTextureSets(const TextureSetGroupTable& table)
{
    QList<TextureSet> pending = table.textureSets();
    QList<QSharedPointer<MaterialTextureSet>> result;
    while (!pending.isEmpty()) {
        QList<QSharedPointer<TextureSetGroup>> members{table.group(pending.takeFirst())};
        // Breadth first over shared files: members grows while it is walked.
        for (int i = 0; i < members.size(); ++i) {
            // Held as a local value, because members may reallocate while the inner loop appends
            // to it.
            const TextureSet memberSet = members[i]->textureSet();
            for (int j = 0; j < pending.size();) {
                // Taking an entry moves the next one into position j, so j advances only when
                // nothing was taken. With files {a}, {b} and {a, b}, the first set pulls in the
                // third, which then pulls in the second on its own turn.
                if (sharesTextureFile(memberSet, pending[j]))
                    members.append(table.group(pending.takeAt(j)));
                else
                    ++j;
            }
        }
        result.append(QSharedPointer<MaterialTextureSet>::create(members));
    }
    return result;
}
