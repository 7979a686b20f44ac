#include "store/StoreAdmin.h"

#include "store/Db.h"

namespace store {

QList<Product> products(Db& db, const QString& school) {
    QList<Product> out;
    for (const Row& r : db.select(
             "SELECT p.id, t.name, t.name_tc, p.name, p.path, p.price, p.stock, p.once, p.retired FROM products p "
             "JOIN product_types t ON t.id = p.type_id WHERE p.school_id = ?1 ORDER BY p.retired, t.ord, p.id",
             {school}))
        out.append(Product{r[0].toLongLong(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString(),
                           r[5].toLongLong(), r[6].toLongLong(), r[7].toLongLong() != 0, r[8].toLongLong() != 0});
    return out;
}

qint64 saveProduct(Db& db, const QString& school, const Product& p, const QString& actor, const QByteArray& png,
                   bool setStock) {
    Db::Transaction tx(db);
    ensureSchool(db, school);
    if (!png.isEmpty()) savePicture(db, school, p.picture, png);
    Row t = db.one("SELECT id FROM product_types WHERE school_id = ?1 AND name = ?2", {school, p.type});
    if (t.isEmpty()) {
        const qint64 ord = db.one("SELECT COALESCE(MAX(ord), -1) + 1 FROM product_types WHERE school_id = ?1", {school})
                               .value(0)
                               .toLongLong();
        t = Row{db.insert("INSERT INTO product_types (school_id, name, name_tc, ord) VALUES (?1, ?2, ?3, ?4)",
                          {school, p.type, p.typeTc.isEmpty() ? p.type : p.typeTc, ord})};
    }
    qint64 id = p.id;
    if (id == 0) {
        id = db.insert("INSERT INTO products (school_id, type_id, name, path, price, stock, once) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                       {school, t[0], p.name, p.picture, p.price, p.stock, p.once ? 1 : 0});
        audit(db, actor, QStringLiteral("product added"), QStringLiteral("%1 (%2)").arg(p.name).arg(id));
    } else {
        db.run("UPDATE products SET type_id = ?3, name = ?4, path = ?5, price = ?6, "
               "stock = CASE WHEN ?9 = 1 THEN ?7 ELSE stock END, once = ?8 WHERE id = ?1 AND school_id = ?2",
               {id, school, t[0], p.name, p.picture, p.price, p.stock, p.once ? 1 : 0, setStock ? 1 : 0});
        audit(db, actor, QStringLiteral("product changed"),
              QStringLiteral("%1 (%2): price %3%4")
                  .arg(p.name)
                  .arg(id)
                  .arg(p.price)
                  .arg(setStock ? QStringLiteral(", stock %1").arg(p.stock) : QString()));
    }
    tx.commit();
    return id;
}

std::optional<QString> retireProduct(Db& db, const QString& school, qint64 id, const QString& actor) {
    Db::Transaction tx(db);
    if (db.run("UPDATE products SET retired = 1 WHERE id = ?1 AND school_id = ?2 AND retired = 0", {id, school}) != 1)
        return QStringLiteral("There is no product %1 on sale").arg(id);
    audit(db, actor, QStringLiteral("product retired"), QString::number(id));
    tx.commit();
    return std::nullopt;
}

} // namespace store
