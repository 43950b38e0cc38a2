-- The stored procedures of the main database. Running this script again
-- replaces them, so the upgrade of an older database runs it too.

-- TQ_TAREAS_ENCOMIENDAS(desde, hasta, unidad, liquidacion): the vouchers of a
-- settlement, one row per voucher, ordered by FECHA, TC, IDCOMPROBANTE.
--   ?1 desde, ?2 hasta: ISO dates ('yyyy-mm-dd'; the data layer converts the
--      operator's short form); the period includes both days. The day
--      after 9999-12-31 is no date to SQLite: that last day ends before the
--      text '9999-12-32', above any time of it.
--   ?3 unidad: the business unit, four characters.
--   ?4 liquidacion: '0' for a settlement being prepared: the unit's own
--      vouchers of the period that no settlement of the unit covers yet
--      (RETGAN_NRO 0), plus the vouchers of other units, paid at destination
--      ('ZDST'), that this unit delivered in the period and did not settle yet
--      (RETGAN_NRO_DEST 0). Any other number: the vouchers that carry it in
--      either column, whatever their dates and unit.
--   Payment vouchers ('OPG', 'PG') never belong to a settlement.
-- A ZDST voucher of one unit delivered by another belongs to two settlements:
-- the issuing unit's (RETGAN_NRO, origin commission, deducted as paid at
-- destination) and the delivering unit's (RETGAN_NRO_DEST, destination
-- commission, money it collected).
-- COMISION: the sum of the task lines' COMORIG for the unit's own vouchers and
-- of their COMDEST for the vouchers it delivered. T_FLETE, T_SEGURO, T_OTROS:
-- the task lines' net amounts by the task kind's CONCEPTO, 0 when none.
INSERT OR REPLACE INTO TQ_PROCEDIMIENTOS (NOMBRE, CUERPO) VALUES ('TQ_TAREAS_ENCOMIENDAS', '
/* TQ_TAREAS_ENCOMIENDAS: vouchers of a settlement. A ZDST voucher delivered by
   another unit is settled twice: by its issuing unit (RETGAN_NRO) and by the
   unit that delivered it (RETGAN_NRO_DEST). */
WITH ELEGIDOS (TC, IDCOMPROBANTE, PROPIO) AS (
    SELECT c.TC, c.IDCOMPROBANTE, 1
      FROM V_MV_CPTE c
     WHERE CAST(?4 AS INTEGER) = 0
       AND c.UNEGOCIO = ?3
       AND c.FECHA >= date(?1) AND c.FECHA < CASE WHEN date(?2) = ''9999-12-31'' THEN ''9999-12-32'' ELSE date(?2, ''+1 day'') END
       AND (c.RETGAN_NRO = 0 OR c.RETGAN_NRO IS NULL)
       AND c.TC NOT IN (''OPG'', ''PG'')
    UNION ALL
    SELECT c.TC, c.IDCOMPROBANTE, 0
      FROM V_MV_CPTE c
     WHERE CAST(?4 AS INTEGER) = 0
       AND c.UNEGOCIO_DESTINO = ?3
       AND c.UNEGOCIO <> ?3
       AND c.CVTA = ''ZDST''
       AND c.FECHA >= date(?1) AND c.FECHA < CASE WHEN date(?2) = ''9999-12-31'' THEN ''9999-12-32'' ELSE date(?2, ''+1 day'') END
       AND (c.RETGAN_NRO_DEST = 0 OR c.RETGAN_NRO_DEST IS NULL)
       AND c.TC NOT IN (''OPG'', ''PG'')
    UNION ALL
    SELECT c.TC, c.IDCOMPROBANTE, 1
      FROM V_MV_CPTE c
     WHERE CAST(?4 AS INTEGER) <> 0
       AND c.RETGAN_NRO = CAST(?4 AS INTEGER)
       AND c.TC NOT IN (''OPG'', ''PG'')
    UNION ALL
    SELECT c.TC, c.IDCOMPROBANTE, 0
      FROM V_MV_CPTE c
     WHERE CAST(?4 AS INTEGER) <> 0
       AND c.RETGAN_NRO_DEST = CAST(?4 AS INTEGER)
       AND c.TC NOT IN (''OPG'', ''PG'')
)
SELECT c.FECHA AS FECHA,
       c.UNEGOCIO AS UNEGOCIO,
       c.TC AS TC,
       c.IDCOMPROBANTE AS IDCOMPROBANTE,
       c.CVTA AS CVTA,
       c.UNEGOCIO_DESTINO AS UNEGOCIO_DESTINO,
       c.REMITENTE AS REMITENTE,
       c.DESTINATARIO AS DESTINATARIO,
       c.NETO AS NETO,
       c.IVA AS IVA,
       c.TOTAL AS TOTAL,
       ROUND(COALESCE(SUM(CASE WHEN e.PROPIO = 1 THEN l.COMORIG ELSE l.COMDEST END), 0), 4) AS COMISION,
       ROUND(COALESCE(SUM(CASE WHEN t.CONCEPTO = ''FLETE'' THEN l.VALORHORA_S_IVA END), 0), 4) AS T_FLETE,
       ROUND(COALESCE(SUM(CASE WHEN t.CONCEPTO = ''SEGURO'' THEN l.VALORHORA_S_IVA END), 0), 4) AS T_SEGURO,
       ROUND(COALESCE(SUM(CASE WHEN t.CONCEPTO = ''OTROS'' THEN l.VALORHORA_S_IVA END), 0), 4) AS T_OTROS
  FROM ELEGIDOS e
  JOIN V_MV_CPTE c ON c.TC = e.TC AND c.IDCOMPROBANTE = e.IDCOMPROBANTE
  LEFT JOIN V_MV_CPTETAREAS l ON l.TC = c.TC AND l.IDCOMPROBANTE = c.IDCOMPROBANTE
  LEFT JOIN V_TA_TAREAS t ON t.IDTAREA = l.IDTAREA
 GROUP BY c.TC, c.IDCOMPROBANTE, e.PROPIO
 ORDER BY c.FECHA, c.TC, c.IDCOMPROBANTE
');

-- TQ_SELLAR_LIQUIDACION(desde, hasta, unidad, liquidacion): stamps with the
-- settlement number, in one statement, every voucher TQ_TAREAS_ENCOMIENDAS
-- lists for the same unit and period with settlement '0': the unit's own
-- unsettled vouchers get it in RETGAN_NRO, the other units' ZDST vouchers it
-- delivered in RETGAN_NRO_DEST. Returns one row (TC, IDCOMPROBANTE) per
-- voucher stamped. The selection is the listing's, word for word, so that what
-- a recording stamps is what the operator saw listed.
INSERT OR REPLACE INTO TQ_PROCEDIMIENTOS (NOMBRE, CUERPO) VALUES ('TQ_SELLAR_LIQUIDACION', '
UPDATE V_MV_CPTE
   SET RETGAN_NRO = CASE WHEN UNEGOCIO = ?3 THEN CAST(?4 AS INTEGER) ELSE RETGAN_NRO END,
       RETGAN_NRO_DEST = CASE WHEN UNEGOCIO = ?3 THEN RETGAN_NRO_DEST ELSE CAST(?4 AS INTEGER) END
 WHERE CAST(?4 AS INTEGER) <> 0
   AND rowid IN (
    SELECT c.rowid
      FROM V_MV_CPTE c
     WHERE c.UNEGOCIO = ?3
       AND c.FECHA >= date(?1) AND c.FECHA < CASE WHEN date(?2) = ''9999-12-31'' THEN ''9999-12-32'' ELSE date(?2, ''+1 day'') END
       AND (c.RETGAN_NRO = 0 OR c.RETGAN_NRO IS NULL)
       AND c.TC NOT IN (''OPG'', ''PG'')
    UNION ALL
    SELECT c.rowid
      FROM V_MV_CPTE c
     WHERE c.UNEGOCIO_DESTINO = ?3
       AND c.UNEGOCIO <> ?3
       AND c.CVTA = ''ZDST''
       AND c.FECHA >= date(?1) AND c.FECHA < CASE WHEN date(?2) = ''9999-12-31'' THEN ''9999-12-32'' ELSE date(?2, ''+1 day'') END
       AND (c.RETGAN_NRO_DEST = 0 OR c.RETGAN_NRO_DEST IS NULL)
       AND c.TC NOT IN (''OPG'', ''PG''))
RETURNING TC, IDCOMPROBANTE
');
